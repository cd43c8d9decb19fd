/*
 * Runs the dialog in which commands are collected for a session's device and sent off as
 * schedules. show() opens the page, then query() loads the frequencies, the first row and the task
 * count. Rows and selection live in m_state; handlers change it and call redraw(), which makes the
 * table again. Submitting goes through fixed steps: full commands, the question about them, the
 * conflict check, the choices, the sending. The page and the session can both go away during a
 * wait, so handlers test a QPointer afterwards and look the session up again before a request.
 */
#include "varnel/view/automation/schedule_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/schedule_check_page.h"
#include "varnel/view/automation/schedule_conflict_page.h"
#include "varnel/view/automation/schedule_edit_page.h"
#include "varnel/view/automation/schedule_table.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 720;
constexpr int kTableHeight = 300;
constexpr int kIconSize = 16;
const QString kScheduleFailed = QStringLiteral("Failed to schedule the command.");

// A task that is done at once, so that both branches in errorBoxOn() yield a task to await.
QCoro::Task<> noBox()
{
    co_return;
}

// The error box of a failed ticket, on the page while it is there.
WebClient::WebMsgbox errorBoxOn(QPointer<QWidget> page)
{
    // The page is tested when the box is wanted, not when the callback is made, since a request
    // may end after the dialog has closed.
    return [page](QString text, StringWebRsp rsp) { return page ? UtilWidgets::webMsgbox(page, text, rsp) : noBox(); };
}

} // namespace

QCoro::Task<> SchedulePage::show(QWidget* context, QString connectionId, QString initialCommand,
                                 ScheduleServices services)
{
    SchedulePageState state;
    // With no session for the id the device name keeps its default, and query() then stops at its
    // first step.
    if (const auto connection = services.findSession(connectionId))
        state.deviceName = connection->stDeviceSetting.hostname;
    QPointer<SchedulePage> page;
    // Fills page as a side effect, which is how show() gets hold of the widget that the dialog
    // call creates.
    const auto build = [&](DialogCloser<bool> close) {
        page = new SchedulePage(connectionId, state, services, close);
        return page->framed();
    };
    // The dialog is started here but awaited last, so the page can be on screen while query()
    // loads its data. Awaiting it at once would put off the loading until the user had closed the
    // dialog. The bool it yields is not used.
    QCoro::Task<std::optional<bool>> closed = UtilWidgets::normalShowDialog<bool>(build, context);
    if (page) {
        QCoro::Task<> loading = page->query(initialCommand);
        co_await std::move(loading);
    }
    co_await std::move(closed);
}

SchedulePage::SchedulePage(QString connectionId, SchedulePageState state, ScheduleServices services,
                           DialogCloser<bool> close)
    : m_connectionId(std::move(connectionId))
    , m_state(std::move(state))
    , m_services(std::move(services))
    , m_close(std::move(close))
    , m_hint(new CVLabel(QString()))
    , m_table(new ScheduleTable({"Command", "Description", "Frequency"}, {30, 40, 30}, kTableHeight))
{
    setObjectName(QStringLiteral("schedulePage"));
    setFixedWidth(kWidth);
    // The callbacks below hold this QPointer and not a bare this, so a press after the page is
    // gone does nothing. The handlers are coroutines, so they are started through spawnGuarded()
    // and the press returns without waiting for them.
    const QPointer<SchedulePage> self(this);
    m_hint->setObjectName(QStringLiteral("scheduleHint"));
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("info"), {kIconSize, kIconSize}));
    auto* manager = new Link(QStringLiteral("Schedule CLI Manager"), {.onPressed = [self] {
                                 if (self)
                                     spawnGuarded(self->onPressedUrl());
                             }});
    manager->setObjectName(QStringLiteral("scheduleManagerLink"));
    auto* hint = new QHBoxLayout();
    hint->setSpacing(6);
    hint->addWidget(icon);
    hint->addWidget(m_hint);
    hint->addWidget(manager);
    hint->addStretch(1);

    QPushButton* add = UtilWidgets::normalAddButton([self] {
        if (self)
            spawnGuarded(self->onPressedButtonNew());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 10);
    layout->setSpacing(10);
    layout->addLayout(hint);
    layout->addWidget(add, 0, Qt::AlignLeft);
    layout->addWidget(m_table);
    // Draws the empty table and the first hint; it needs m_hint and m_table, which the initializer
    // list has set by now.
    redraw();
}

QWidget* SchedulePage::framed()
{
    const QPointer<SchedulePage> self(this);
    // The button is kept in a member so that setSubmitting() can disable it while a submission is
    // under way.
    m_submit = UtilWidgets::defaultButton(
        [self] {
            if (self)
                spawnGuarded(self->onPressedButtonSubmit());
        },
        QStringLiteral("Submit"));
    return UtilWidgets::normalDialog(
        this, "Schedule Command Execution for " + m_state.deviceName,
        {.actions = QList<QWidget*>{UtilWidgets::nonDefaultButton([close = m_close] { close.cancel(); }), m_submit}});
}

// Looks the session up anew on each call instead of keeping it, so a session that has ended comes
// back as null and the caller stops. The shared pointer keeps the data alive for as long as the
// caller holds it.
std::shared_ptr<const ConnectionData> SchedulePage::session() const
{
    return m_services.findSession ? m_services.findSession(m_connectionId) : nullptr;
}

// The tenant and domain are set on the client and not passed with the request. Call this right
// before a request, with no co_await in between, or other code could set a different scope first.
void SchedulePage::scopeTo(const ConnectionData& connection)
{
    m_services.web.setTenantDomain(connection.tenantId, connection.domainId);
}

// The frequencies come first because a row carries one and the edit page offers them. If they
// can't be loaded, the table stays empty and the count is not asked for.
QCoro::Task<> SchedulePage::query(QString initialCommand)
{
    const QPointer<SchedulePage> self(this);
    QCoro::Task<bool> loading = queryFrequencys();
    const bool loaded = co_await std::move(loading);
    if (!self || !loaded)
        co_return;
    const ScheduleCmdInfo initial = m_state.initialRow(initialCommand);
    // A command of blanks alone is no command.
    if (!initial.typedCommand.isEmpty())
        m_state.commands.append(initial);
    // Shows the first row without waiting for the count; the second redraw below brings the number
    // into the hint.
    redraw();
    QCoro::Task<> counting = queryTaskCount();
    co_await std::move(counting);
    if (self)
        redraw();
}

// False covers three cases: no session, the page gone during the request, and an error reply. In
// the last one the box is shown first and query() goes no further once it is closed.
QCoro::Task<bool> SchedulePage::queryFrequencys()
{
    const auto connection = session();
    if (!connection)
        co_return false;
    const QPointer<SchedulePage> self(this);
    scopeTo(*connection);
    QCoro::Task<ScheduleFrequencyRsp> asked = m_services.web.getScheduleFrequencys(connection->devId());
    const ScheduleFrequencyRsp rsp = co_await std::move(asked);
    if (!self)
        co_return false;
    if (rsp.hasError()) {
        QCoro::Task<> shown = UtilWidgets::webMsgbox(this, QStringLiteral("Failed to get the frequency information."), rsp);
        co_await std::move(shown);
        co_return false;
    }
    m_state.frequencys = rsp.frequencys;
    co_return true;
}

// A failure costs no more than the number in the hint: m_state.taskCount keeps its old value and
// the page stays usable. Hence there is no result for query() to check.
QCoro::Task<> SchedulePage::queryTaskCount()
{
    const auto connection = session();
    if (!connection)
        co_return;
    const QPointer<SchedulePage> self(this);
    scopeTo(*connection);
    QCoro::Task<ScheculeTaskCountRsp> asked = m_services.web.getScheduleTaskCount(connection->devId());
    const ScheculeTaskCountRsp rsp = co_await std::move(asked);
    if (!self)
        co_return;
    if (rsp.hasError()) {
        QCoro::Task<> shown =
            UtilWidgets::webMsgbox(this, QStringLiteral("Failed to get the schedule task count information."), rsp);
        co_await std::move(shown);
        co_return;
    }
    m_state.taskCount = rsp.count;
}

QCoro::Task<> SchedulePage::onPressedButtonNew()
{
    // Without frequencies there would be nothing to choose in the edit page, so a press does
    // nothing until they are loaded.
    if (m_state.frequencys.isEmpty())
        co_return;
    const QPointer<SchedulePage> self(this);
    QCoro::Task<std::optional<QList<ScheduleCmdInfo>>> asked =
        ScheduleEditPage::askNew(this, m_state.deviceName, m_state.frequencys, m_services.limitCmdMgr);
    const std::optional<QList<ScheduleCmdInfo>> added = co_await std::move(asked);
    if (!self || !added)
        co_return;
    m_state.addCommands(*added);
    redraw();
}

QCoro::Task<> SchedulePage::onPressedButtonEdit()
{
    // The selection is an index and must be inside the list before at() is called: with two rows,
    // a selection of 2 stops here. The frequencies are needed for the same reason as for a new
    // entry.
    if (!m_state.selection || *m_state.selection >= m_state.commands.size() || m_state.frequencys.isEmpty())
        co_return;
    const QPointer<SchedulePage> self(this);
    QCoro::Task<std::optional<ScheduleCmdInfo>> asked =
        ScheduleEditPage::askEdit(this, m_state.deviceName, m_state.frequencys,
                                  m_state.commands.at(*m_state.selection), m_services.limitCmdMgr);
    const std::optional<ScheduleCmdInfo> edited = co_await std::move(asked);
    if (!self || !edited)
        co_return;
    m_state.replaceCommand(*edited);
    redraw();
}

QCoro::Task<> SchedulePage::onPressedButtonDelete()
{
    if (!m_state.selection)
        co_return;
    const QPointer<SchedulePage> self(this);
    QCoro::Task<bool> asked = UtilWidgets::msgBox(this, QStringLiteral("Are you sure you want to delete the selected item?"),
                                                  {.yesno = true});
    const bool yes = co_await std::move(asked);
    if (!self || !yes)
        co_return;
    // No index is passed, so the state goes by its own selection as it stands once the question is
    // answered.
    m_state.removeSelected();
    redraw();
}

QCoro::Task<> SchedulePage::onPressedUrl()
{
    const auto connection = session();
    if (!connection)
        co_return;
    scopeTo(*connection);
    // The error box is bound to the page through errorBoxOn(), so a failure reported after closing
    // shows nothing.
    QCoro::Task<> opening = m_services.web.openUrl(errorBoxOn(this), SchedulePageState::managerAddress(*connection));
    co_await std::move(opening);
}

// Sets the command of each row from its typed command, the tenant and the device's subtype. If "sh
// ver" has the full command "show version", command becomes "show version" and typedCommand stays
// "sh ver"; with no match both are "sh ver". As every row is set again, a second submission keeps
// nothing from the lookup or the "No" of an earlier one.
void SchedulePage::setFullCommand(const ConnectionData& connection)
{
    for (ScheduleCmdInfo& row : m_state.commands) {
        const std::optional<FullCmdInfo> full =
            m_services.fullCmdMgr.getFullCmd(connection.tenantId, row.typedCommand, connection.subType);
        row.command = full ? full->cmd : row.typedCommand;
    }
}

// Takes the rows through all steps up to the closing of the dialog. A cancel in either question or
// an error reply ends the submission with the page still open and its rows kept, so the user can
// change them and press Submit again.
QCoro::Task<> SchedulePage::onPressedButtonSubmit()
{
    if (m_submitting)
        co_return;
    if (m_state.commands.isEmpty()) {
        m_services.toast.show(this, QStringLiteral("Please add at least one command."));
        co_return;
    }
    auto connection = session();
    if (!connection)
        co_return;
    const QPointer<SchedulePage> self(this);
    // One submission at a time: a second press while this one waits would send the rows twice.
    setSubmitting(true);
    // The destructor frees the button on whichever path the coroutine ends, so the early returns
    // below need no reset of their own. It holds a QPointer because the page may be deleted during
    // one of the waits.
    struct Done {
        QPointer<SchedulePage> page;
        ~Done()
        {
            if (page)
                page->setSubmitting(false);
        }
    } done{self};

    // Must come before proposals(), which reads the rows that this call fills in.
    setFullCommand(*connection);
    const QList<ScheduleCmdInfo> proposed = m_state.proposals();
    const std::optional<DeviceType> type = m_services.deviceIconMgr.find(connection->subType);
    if (!type) {
        m_services.log.warn(Logs::main, QStringLiteral("get device type fail"));
        co_return;
    }
    // The question is left out when there is nothing to propose. None ends the submission, true
    // keeps the full commands, and false puts the typed ones back before anything is sent.
    if (!proposed.isEmpty()) {
        QCoro::Task<std::optional<bool>> asked = ScheduleCheckPage::ask(this, proposed, type->typeName);
        const std::optional<bool> useFull = co_await std::move(asked);
        if (!self || !useFull)
            co_return;
        if (!*useFull)
            m_state.restoreTypedCommands();
    }

    // The question may have stayed open for long, so the session is fetched again before its ids
    // are used.
    connection = session();
    if (!connection)
        co_return;
    scopeTo(*connection);
    const SubmitScheduleReq wanted{connection->devId(), m_state.commands};
    QCoro::Task<SubmitScheduleRsp> checking = m_services.web.checkScheduleCmdConlict(wanted);
    const SubmitScheduleRsp checked = co_await std::move(checking);
    if (!self)
        co_return;
    if (checked.hasError()) {
        QCoro::Task<> shown = UtilWidgets::webMsgbox(this, kScheduleFailed, checked);
        co_await std::move(shown);
        co_return;
    }
    // Without conflicts all rows are sent. Otherwise submission() picks the rows from the
    // conflicts and the choices, which must be in the same order, as ScheduleConflictPage returns
    // them.
    QList<ScheduleCmdInfo> sent = m_state.commands;
    if (!checked.conflicts.isEmpty()) {
        QCoro::Task<std::optional<QList<bool>>> resolving = ScheduleConflictPage::ask(this, checked.conflicts);
        const std::optional<QList<bool>> choices = co_await std::move(resolving);
        if (!self || !choices)
            co_return;
        sent = m_state.submission(checked.conflicts, *choices);
    }

    // An empty list makes no request. The session is looked up once more because the conflict page
    // may have been open in between.
    if (!sent.isEmpty()) {
        connection = session();
        if (!connection)
            co_return;
        scopeTo(*connection);
        const SubmitScheduleReq submission{connection->devId(), sent};
        QCoro::Task<WebRsp> submitting = m_services.web.submitScheduleCmd(submission);
        const WebRsp submitted = co_await std::move(submitting);
        if (!self)
            co_return;
        if (submitted.hasError()) {
            QCoro::Task<> shown = UtilWidgets::webMsgbox(this, kScheduleFailed, submitted);
            co_await std::move(shown);
            co_return;
        }
    }
    QCoro::Task<> notified = showSuccessfulNotification(this, [self] {
        if (self)
            spawnGuarded(self->onPressedUrl());
    });
    co_await std::move(notified);
    // A cancel is enough to close after a success too, since show() ignores the result. The
    // notification is awaited before this because it is shown on the page.
    if (self)
        m_close.cancel();
}

QCoro::Task<> SchedulePage::showSuccessfulNotification(QWidget* context, std::function<void()> openManager)
{
    // Borrows openManager from this coroutine's frame, which lasts until the awaited call below is
    // done; the link takes a copy of its own.
    const auto fill = [&openManager](QVBoxLayout* texts) {
        auto* done = new CVLabel(QStringLiteral("CLI commands are scheduled successfully."),
                                 TextStyle::of(14, Qt::black, QFont::Bold));
        auto* details = new CVLabel(QStringLiteral("To see the details, go to Corvane by clicking the link:"));
        auto* link = new Link(QStringLiteral("Stellbay Manager/Schedule CLI Commands"), {.onPressed = openManager});
        link->setObjectName(QStringLiteral("scheduleNotificationLink"));
        // Works on a copy of the font, so the change has no effect until setFont() puts it back.
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        texts->addWidget(done);
        texts->addWidget(details);
        texts->addWidget(link, 0, Qt::AlignLeft);
    };
    QCoro::Task<> shown = UtilWidgets::showSuccessNotification(context, QStringLiteral("scheduleNotification"), fill);
    co_await std::move(shown);
}

// Acts on the selected row, so the right tap in redraw() selects before it calls this. The menu is
// a local of the coroutine and lives until popUp() has ended. The returned number is ignored
// because the items start their own handlers.
QCoro::Task<> SchedulePage::showMenu(PointerDetails details)
{
    const QPointer<SchedulePage> self(this);
    CVPopMenu menu;
    menu.addMenu(QStringLiteral("Edit"), [self] {
        if (self)
            spawnGuarded(self->onPressedButtonEdit());
    });
    menu.addMenu(QStringLiteral("Delete"), [self] {
        if (self)
            spawnGuarded(self->onPressedButtonDelete());
    });
    QCoro::Task<std::optional<int>> shown = menu.popUp(this, details.globalPosition);
    co_await std::move(shown);
}

void SchedulePage::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    // The button exists only after framed() has run; the flag alone is enough to turn a second
    // submission away.
    if (m_submit)
        m_submit->setEnabled(!submitting);
}

// Makes the hint and all rows again from m_state, so call it after any change there. With a count
// of 3 and the device "core-1" the hint reads "3 Command Execution Schedulers for core-1". The
// first column has the typed command, so a full command found on submitting does not show up here.
void SchedulePage::redraw()
{
    m_hint->setText(QString::number(m_state.taskCount) + " Command Execution Schedulers for " + m_state.deviceName);
    const QPointer<SchedulePage> self(this);
    // Shared by the three gestures. The result tells whether the page is still there: the double
    // and right tap use self after it, and may do so only on true.
    const auto select = [self](int index) {
        if (!self)
            return false;
        self->m_state.selection = index;
        self->redraw();
        return true;
    };
    QList<QList<QWidget*>> rows;
    for (const ScheduleCmdInfo& row : m_state.commands)
        rows.append({UtilWidgets::listItemText(row.typedCommand), UtilWidgets::listItemText(row.description),
                     UtilWidgets::listItemText(row.frequency.name)});
    m_table->setRows(rows, m_state.selection,
                     {.onTap = [select](int index) { select(index); },
                      .onDoubleTap =
                          [select, self](int index) {
                              if (select(index))
                                  spawnGuarded(self->onPressedButtonEdit());
                          },
                      .onRightTap =
                          [select, self](const PointerDetails& details, int index) {
                              if (select(index))
                                  spawnGuarded(self->showMenu(details));
                          }});
}
