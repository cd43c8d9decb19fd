/*
 * Shows the form for a command, its mode and the device types it applies to, and answers with the
 * resulting definitions. The page's data sits in m_state, whose controller holds the type ticks
 * and the filter text. The controller's listener calls redraw(), which builds the counter text and
 * the type list from the controller again. Ticks in the list go back to the controller through
 * queued calls. Save asks m_state for an outcome, which either shows a warning or closes the
 * dialog.
 */
#include "varnel/view/automation/full_cmd_edit_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/device_type_mgr.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/search_box.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kWidth = 560;
constexpr int kNewLines = 3;
constexpr int kListHeight = 220;
constexpr int kIconSize = 18;
// The position in this list is the numeric value of CommandModeType, cast both ways below, so the
// order must match the enum.
const QStringList kModes{QStringLiteral("Unknown"), QStringLiteral("Show Command")};

} // namespace

// As a coroutine, this keeps newMode, start and build in its frame until the dialog has answered,
// which the by-reference captures of build depend on. The managers are references, so the caller
// has to keep them alive for that time.
QCoro::Task<std::optional<QList<FullCmdInfo>>> FullCmdEditPage::ask(QWidget* context, bool newMode, FullCmdInfo start,
                                                                     const DeviceTypeMgr& types, const DeviceIconMgr& icons)
{
    const auto build = [&](DialogCloser<QList<FullCmdInfo>> close) {
        return (new FullCmdEditPage(newMode, start, types, icons, close))->framed();
    };
    QCoro::Task<std::optional<QList<FullCmdInfo>>> shown = UtilWidgets::normalShowDialog<QList<FullCmdInfo>>(build, context);
    std::optional<QList<FullCmdInfo>> definitions = co_await std::move(shown);
    co_return definitions;
}

// The field and the dropdown take their first values from m_state, so it must be declared, and
// thereby initialized, before them. New mode gives the command three lines, edit mode one.
FullCmdEditPage::FullCmdEditPage(bool newMode, const FullCmdInfo& start, const DeviceTypeMgr& types,
                                 const DeviceIconMgr& icons, DialogCloser<QList<FullCmdInfo>> close)
    : m_state(newMode, start)
    , m_types(types)
    , m_icons(icons)
    , m_close(std::move(close))
    , m_command(new CVTextField({.text = m_state.initialText(), .autofocus = true, .maxLines = newMode ? kNewLines : 1}))
    , m_mode(new PopupDropdown(kModes, kModes.at(static_cast<int>(m_state.mode)),
                               {.onIndex = [this](int index) {
                                   // The handler reads m_mode only when a pick is made, by which
                                   // time the member is set. The caption is updated by hand
                                   // because the dropdown is not rebuilt.
                                   m_state.mode = static_cast<CommandModeType>(index);
                                   m_mode->setCaption(kModes.at(index));
                               }}))
    , m_counter(new CVLabel(QString()))
    , m_listHolder(new QVBoxLayout())
{
    setObjectName(QStringLiteral("fullCmdEditPage"));
    setFixedWidth(kWidth);
    m_command->setObjectName(QStringLiteral("fullCmdCommand"));
    m_mode->setObjectName(QStringLiteral("fullCmdMode"));
    m_counter->setObjectName(QStringLiteral("fullCmdTypeCounter"));
    // The types go in before the listener is added, so filling the controller cannot call redraw()
    // on a half-built page; the constructor draws once itself at its end.
    m_state.controller.addAllTypes(m_types);
    m_state.controller.addListener([this] { redraw(); });
    auto* search = new SearchBox(QStringLiteral("Search Device Type"), {});
    search->setObjectName(QStringLiteral("fullCmdTypeSearch"));
    // The search box lies outside the part that redraw() deletes, so it keeps its text and focus
    // while the list changes under it.
    connect(search->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { m_state.controller.setFilterText(text); });

    auto* form = new QGridLayout();
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    // Aligned to the top because the command field beside it can be several lines high.
    form->addWidget(new CVLabel(QStringLiteral("Command:"), {}, Qt::AlignRight | Qt::AlignTop), 0, 0);
    form->addWidget(m_command, 0, 1);
    form->addWidget(new CVLabel(QStringLiteral("Mode:"), {}, Qt::AlignRight | Qt::AlignVCenter), 1, 0);
    form->addWidget(m_mode, 1, 1, Qt::AlignLeft);
    form->setColumnStretch(1, 1);
    auto* typesRow = new QHBoxLayout();
    typesRow->addWidget(m_counter);
    typesRow->addStretch(1);
    typesRow->addWidget(search);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 10);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addLayout(typesRow);
    layout->addLayout(m_listHolder);
    redraw();
}

QWidget* FullCmdEditPage::framed()
{
    // The Save handler checks this guarded pointer, as the button belongs to the surrounding
    // dialog and not to the page. Cancel needs only its own copy of the closer.
    const QPointer<FullCmdEditPage> self(this);
    return UtilWidgets::normalDialog(this, m_state.newMode() ? QStringLiteral("New Command") : QStringLiteral("Edit Command"),
                                     {.actions = UtilWidgets::okCancelButtons([close = m_close] { close.cancel(); },
                                                                              [self] {
                                                                                  if (self)
                                                                                      self->onPressedOk();
                                                                              },
                                                                              QStringLiteral("Save"))});
}

void FullCmdEditPage::redraw()
{
    DeviceTypeViewController& controller = m_state.controller;
    // With 3 of 12 types selected this reads "Device Type:  3/12 Selected"; the total is the count
    // of all types, not of the rows the filter leaves.
    m_counter->setText("Device Type:  " + QString::number(controller.selectedCount(m_types)) + "/"
                       + QString::number(m_types.types().size()) + " Selected");
    // Deleting the scroll area takes its rows with it and removes it from the layout, so the
    // holder has one list at a time. This is done at once, so no row's handler may be running
    // here.
    delete m_list;
    auto* rows = new QWidget();
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(4, 4, 4, 4);
    rowsLayout->setSpacing(4);
    const QPointer<FullCmdEditPage> self(this);
    // Redrawing deletes the rows: the toggle runs once the click has returned.
    const auto later = [self](std::function<void(FullCmdEditPage&)> change) {
        // The page is the receiver, so Qt drops the queued call if the page is destroyed first.
        QMetaObject::invokeMethod(
            self.data(), [self, change] {
                if (self)
                    change(*self);
            },
            Qt::QueuedConnection);
    };
    // The tick is read from the controller at each redraw; the box keeps no state of its own that
    // would survive.
    auto* root = new TextCheckBox(QStringLiteral("All Device Types"), controller.rootTicked(m_types), [later](bool on) {
        later([on](FullCmdEditPage& page) { page.m_state.controller.toggleRoot(page.m_types, on); });
    });
    root->setObjectName(QStringLiteral("fullCmdAllTypes"));
    rowsLayout->addWidget(root);
    for (const DeviceType& type : m_types.types()) {
        // A type hidden by the filter gets no row, but toggling the rows that are shown still
        // works by type id and not by position.
        if (!controller.shownIds(m_types).contains(type.id))
            continue;
        // Copied so that the click handler holds its own id instead of a reference to the loop's
        // type.
        const int id = type.id;
        auto* icon = new QLabel();
        icon->setObjectName("fullCmdTypeIcon" + QString::number(id));
        icon->setPixmap(QPixmap::fromImage(m_icons.getImageBySubType(id, kIconSize, kIconSize)));
        auto* row = new TextCheckBox(
            type.typeName, controller.isSupportType(id),
            [later, id](bool on) {
                later([on, id](FullCmdEditPage& page) { page.m_state.controller.toggleType(page.m_types, id, on); });
            },
            {.leading = icon, .match = controller.filterText()});
        row->setObjectName("fullCmdType" + QString::number(id));
        row->setContentsMargins(20, 0, 0, 0);
        rowsLayout->addWidget(row);
    }
    // Takes up the spare height, so a short filtered list stays at the top.
    rowsLayout->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("fullCmdTypes"));
    scroll->setWidget(rows);
    // Lets the rows widget follow the width of the scroll area instead of staying at its own size
    // hint.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(kListHeight);
    m_list = scroll;
    m_listHolder->addWidget(scroll);
}

void FullCmdEditPage::onPressedOk()
{
    FullCmdEditPageState::Outcome outcome = m_state.onPressedOk(m_command->text());
    if (outcome.warning) {
        // Starts the message box without waiting for it. The page stays open with its texts and
        // ticks, so the user can correct them and save again.
        spawnGuarded(UtilWidgets::msgBox(this, *outcome.warning));
        return;
    }
    // Cuts the controller's link to redraw() before closing, so a late change cannot rebuild the
    // list of a page that is going away.
    m_state.controller.clearListeners();
    m_close(std::move(outcome.definitions));
}
