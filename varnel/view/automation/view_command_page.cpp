/*
 * Shows a recorded command with its output and exports that output to a text file. The page opens
 * with a placeholder, and a timer later calls showOutput(), which swaps in a view of the possibly
 * shortened text. Export works from the full record instead: it asks for a path, writes on a
 * background thread and reports only a failure. Both the timer and the export can finish after the
 * page has closed, so they check a guarded pointer before touching it.
 */
#include "varnel/view/automation/view_command_page.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/util/background.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cli_data_view.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

constexpr int kWidth = 760;
constexpr int kOutputHeight = 340;
const QString kSuffix = QStringLiteral(".txt");

bool writeWhole(const QString& path, const QString& data)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(). If the write
    // falls short, commit() is skipped and a file already at that path keeps its content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = data.toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QCoro::Task<> ViewCommandPage::show(QWidget* context, LocalCmd record, ViewCommandServices services)
{
    const auto build = [&](DialogCloser<bool>) { return (new ViewCommandPage(std::move(record), services))->framed(); };
    // The dialog has no outcome to report, so the bool result is awaited only to learn that it has
    // closed.
    QCoro::Task<std::optional<bool>> shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

ViewCommandPage::ViewCommandPage(LocalCmd record, ViewCommandServices services)
    : m_record(std::move(record))
    , m_services(services)
    , m_output(new QVBoxLayout())
    , m_loading(new QWidget())
{
    setObjectName(QStringLiteral("viewCommandPage"));
    setFixedWidth(kWidth);
    auto* command = new CVTextField({.text = m_record.command, .readOnly = true});
    command->setObjectName(QStringLiteral("viewCommand"));
    auto* commandRow = new QHBoxLayout();
    commandRow->addWidget(new CVLabel(QStringLiteral("Command:")));
    commandRow->addWidget(command, 1);

    // The output is laid out only after the dialog has shown, so a large one does not hold it up.
    m_loading->setObjectName(QStringLiteral("viewCommandLoading"));
    m_loading->setFixedHeight(kOutputHeight);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new CVLabel(QStringLiteral("Loading..."), {}, Qt::AlignCenter));
    m_output->addWidget(m_loading);
    const QPointer<ViewCommandPage> self(this);
    // Passing this as context also drops the timer when the page is destroyed.
    QTimer::singleShot(kLoadingMs, this, [self] {
        if (self)
            self->showOutput();
    });

    QPushButton* exportButton = UtilWidgets::nonDefaultButton(
        [self] {
            if (self)
                spawnGuarded(self->onPressedExport());
        },
        QStringLiteral("Export"));
    exportButton->setObjectName(QStringLiteral("viewCommandExport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(10);
    layout->addLayout(commandRow);
    layout->addLayout(m_output);
    layout->addWidget(exportButton, 0, Qt::AlignRight);
}

QWidget* ViewCommandPage::framed()
{
    return UtilWidgets::normalDialog(this, QStringLiteral("View Command Data"));
}

void ViewCommandPage::showOutput()
{
    // Deleting the widget takes it out of m_output as well, so the view added below gets its
    // place. The pointer is cleared because nothing may use it afterwards.
    delete m_loading;
    m_loading = nullptr;
    auto* view = new CliDataView(viewerText(m_record.data), QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setObjectName(QStringLiteral("viewCommandOutput"));
    view->setFixedHeight(kOutputHeight);
    m_output->addWidget(view);
}

QString ViewCommandPage::viewerText(const QString& data)
{
    // Text of exactly kViewerLimit UTF-16 units is shown whole; one unit more and it is cut to the
    // limit with dots added. This affects the display only, since the export reads m_record.data.
    return data.size() <= kViewerLimit ? data : data.left(kViewerLimit) + "...";
}

QString ViewCommandPage::exportFileName(const QString& command)
{
    // The command comes from the device: it must not name another folder or hold control characters.
    QString base;
    base.reserve(command.size());
    // Each unwanted character becomes one underscore, so "show a/b" gives "show a_b" and the
    // length stays the same.
    for (const QChar c : command)
        base.append(c == '/' || c == '\\' || c.isNull() || c.category() == QChar::Other_Control ? QChar('_') : c);
    // The limit is counted in UTF-8 bytes, not characters, and the four bytes of ".txt" are set
    // aside first so that the suffix is never cut.
    const qsizetype room = kNameBytes - kSuffix.size();
    while (base.toUtf8().size() > room) {
        base.chop(1);
        // A character outside the basic plane takes two QChars. If the chop removed its second
        // half, the first must go too, or the name would end in half a character.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base + kSuffix;
}

QCoro::Task<> ViewCommandPage::onPressedExport()
{
    // The page can be closed during either wait below, so self is checked after each one before
    // members are used.
    const QPointer<ViewCommandPage> self(this);
    // Without a known download folder the dialog starts in the home folder.
    const QString folder = m_services.fileSys.downloadDir().value_or(QDir::homePath());
    QCoro::Task<std::optional<QString>> asked =
        m_services.fileDialogs.saveFile(this, QStringLiteral("Export"), folder, exportFileName(m_record.command));
    const std::optional<QString> path = co_await std::move(asked);
    if (!self || !path)
        co_return;
    // The task owns copies of the path and the text, so the worker thread does not depend on the
    // page, and closing the page does not stop the write.
    std::function<bool()> write = [file = *path, data = m_record.data] { return writeWhole(file, data); };
    QFuture<bool> writing = Background::run<bool>(std::move(write));
    const bool written = co_await writing;
    // Success passes silently, and a failure goes unreported if the page is gone, as the message
    // needs it as its parent.
    if (!self || written)
        co_return;
    QCoro::Task<bool> warned = UtilWidgets::msgBox(this, "Failed to export the command data to " + *path + ".");
    co_await std::move(warned);
}
