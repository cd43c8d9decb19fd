/*
 * Edits a working copy of the log setting and returns it through the dialog closer. Widget signals
 * start the handlers, which change m_setting, and redraw then brings the widgets in line with the
 * enable flag. Turning the log on takes a confirmation, while turning it off is immediate.
 * Handlers that wait for another dialog hold a guarded pointer, since this one may be destroyed in
 * the meantime.
 */
#include "varnel/view/settings/execution_log_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

constexpr int kWidth = 520;

// Flushes after the line so that it appears at once even when standard output is buffered, as it
// is when sent to a pipe.
void printLine(const QString& line)
{
    std::fputs((line + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

const QString ExecutionLogDialog::kConfirmText =
    QStringLiteral("The Execution Log will be stored without encryption.\n Are you sure you want to continue?");

QCoro::Task<std::optional<ExecutionLogSetting>> ExecutionLogDialog::ask(QWidget* context, ExecutionLogSetting setting,
                                                                       Services services)
{
    const auto build = [&](DialogCloser<ExecutionLogSetting> close) {
        return (new ExecutionLogDialog(setting, services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<ExecutionLogSetting>(build, context);
}

ExecutionLogDialog::ExecutionLogDialog(const ExecutionLogSetting& setting, Services services,
                                       DialogCloser<ExecutionLogSetting> close)
    : m_services(std::move(services))
    , m_close(close)
    , m_enable(new QCheckBox(QStringLiteral("Enable Execution Log")))
    , m_notice(new QWidget())
    , m_folder(new CVTextField({.onChanged = [this](const QString& text) { onExuctionLogFolderChange(text); }}))
    , m_browse(new QPushButton(QStringLiteral("Browse")))
    , m_openFolder(new QPushButton(QStringLiteral("Open Folder")))
{
    setObjectName(QStringLiteral("executionLogDialog"));
    setFixedWidth(kWidth);
    m_enable->setObjectName(QStringLiteral("enableExecutionLog"));
    m_folder->setObjectName(QStringLiteral("logLocation"));
    m_browse->setObjectName(QStringLiteral("browse"));
    m_openFolder->setObjectName(QStringLiteral("openFolder"));
    m_openFolder->setFlat(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(12);
    auto* enableRow = new QHBoxLayout();
    enableRow->addWidget(m_enable);
    enableRow->addStretch(1);
    auto* notice = new QHBoxLayout(m_notice);
    notice->setContentsMargins(0, 0, 0, 0);
    auto* info = new QLabel();
    info->setPixmap(CvIcons::pixmap(QStringLiteral("info"), {16, 16}));
    notice->addWidget(info);
    notice->addWidget(new QLabel(QStringLiteral("Log will be stored without encryption")));
    enableRow->addWidget(m_notice);
    layout->addLayout(enableRow);
    auto* folderRow = new QHBoxLayout();
    folderRow->addWidget(new QLabel(QStringLiteral("Log Location ")));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    layout->addLayout(folderRow);
    auto* openRow = new QHBoxLayout();
    openRow->addWidget(m_openFolder);
    openRow->addStretch(1);
    layout->addLayout(openRow);

    const QPointer<ExecutionLogDialog> self(this);
    // clicked comes from the user's action and not from setChecked, so the setChecked calls in
    // redraw and onEnableChanged do not start this handler again.
    connect(m_enable, &QCheckBox::clicked, this, [self](bool checked) {
        if (self)
            spawnGuarded(self->onEnableChanged(checked));
    });
    connect(m_browse, &QPushButton::clicked, this, [self] {
        if (self)
            spawnGuarded(self->onBrowsePressed());
    });
    connect(m_openFolder, &QPushButton::clicked, this, [self] {
        if (self)
            spawnGuarded(self->onOpenInExplorer());
    });
    // Comes after the layout is built: m_notice has no parent until then, and making it visible
    // earlier would open it as a window of its own.
    initState(setting);
}

QWidget* ExecutionLogDialog::framed()
{
    // The cancel callback holds its own copy of the closer and does not need the dialog. OK reads
    // m_setting through the dialog at the moment of the click, so it returns the latest edits.
    const DialogCloser<ExecutionLogSetting> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    return UtilWidgets::normalDialog(
        this, QStringLiteral("Execution Log"),
        {.actions = UtilWidgets::okCancelButtons(cancel, [this] { m_close(m_setting); }), .onPressedClose = cancel});
}

// Stores the setting before redrawing, because redraw takes the enable state from m_setting and
// not from an argument.
void ExecutionLogDialog::initState(const ExecutionLogSetting& setting)
{
    m_setting = setting;
    m_folder->setText(setting.folder);
    redraw();
}

// Derives the widgets' state from m_setting.enable alone, so whatever changes that flag must call
// this afterwards. The folder text is not touched here.
void ExecutionLogDialog::redraw()
{
    const bool on = m_setting.enable;
    m_enable->setChecked(on);
    m_notice->setVisible(on);
    m_folder->setEnabled(on);
    m_browse->setEnabled(on);
    m_openFolder->setEnabled(on);
    const QColor color = on ? WidgetSpec::primaryColor() : QColor(Qt::gray);
    m_openFolder->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(color.name()));
}

// By the time this runs the check box has already toggled itself. Starting from off, a click ticks
// it, the tick is taken back, and the question appears. Yes sets the flag and redraw ticks the box
// again; No leaves both off.
QCoro::Task<> ExecutionLogDialog::onEnableChanged(bool enabled)
{
    if (!enabled) {
        m_setting.enable = false;
        redraw();
        co_return;
    }
    // The box shows the old state until the user agrees.
    m_enable->setChecked(m_setting.enable);
    // The user may close the dialog while the question is open, so the pointer is tested after the
    // wait, before a member is used.
    const QPointer<ExecutionLogDialog> self(this);
    QCoro::Task<bool> asked = UtilWidgets::msgBox(this, kConfirmText, {.title = "Confirmation", .yesno = true});
    const bool yes = co_await std::move(asked);
    if (!self || !yes)
        co_return;
    m_setting.enable = true;
    redraw();
}

void ExecutionLogDialog::onExuctionLogFolderChange(const QString& text)
{
    printLine("chainge:" + text);
    m_setting.folder = text;
}

// The chooser starts at the current folder with a slash added, so "logs" is passed as "logs/". If
// no folder comes back, the setting and the field stay as they were.
QCoro::Task<> ExecutionLogDialog::onBrowsePressed()
{
    const QPointer<ExecutionLogDialog> self(this);
    QCoro::Task<std::optional<QString>> choosing =
        m_services.fileDialogs.chooseFolder(this, QStringLiteral("Log Location"), m_setting.folder + "/");
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!self || !folder)
        co_return;
    // Set directly, so the setting is right whether or not the field reports a text set from code.
    m_setting.folder = *folder;
    m_folder->setText(*folder);
}

QCoro::Task<> ExecutionLogDialog::onOpenInExplorer()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (!m_services.openFolder)
        co_return;
    QCoro::Task<std::optional<QString>> opening = m_services.openFolder(m_setting.folder + "/");
    // No member is used after the wait, so this handler needs no guarded pointer.
    co_await std::move(opening);
}
