/*
 * Builds the posting dialog of one session and sends its headline, message and chosen attachments
 * to an incident. The constructor fills m_state from the session and its recorded commands; the
 * attachment menu and check boxes then change m_state directly. onPressedPost() checks the input,
 * settles map ownership where needed, builds the request from m_state, adds command outputs and
 * the session log, publishes, and runs showPosted() before closing the dialog. The session is
 * looked up by id rather than stored. The page can disappear or the post be cancelled during a
 * wait, so this is tested before the work goes on.
 */
#include "varnel/view/automation/publish_page.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/session_log_addon.h"
#include "varnel/util/background.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/util/string_helper.h"
#include "varnel/view/automation/cancellable_busy.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 620;
constexpr int kMessageLines = 14;
constexpr int kIncidentLength = 15;
constexpr int kMapLength = 20;
constexpr int kLinkMapLength = 30;
constexpr int kMenuCommandLength = 20;
// 64-bit, so that multiplying the int limit by it cannot overflow: a limit of 5 gives 5242880
// bytes.
constexpr qint64 kMiB = 1048576;
const QString kPostFailed = QStringLiteral("Failed to post to Corvane Hubdeck.");

QString mapTooltip(const CurSelectedIncidentInfo& selection)
{
    return "Map Name: " + selection.mapName + "\nRunbook Name: " + selection.runbookName;
}

// A task that finishes at once, for the branch of a conditional expression whose other side is a
// message box task.
QCoro::Task<> noBox()
{
    co_return;
}

} // namespace

QCoro::Task<> PublishPage::show(QWidget* context, QString connectionId, QString message,
                                std::optional<LocalCmd::Time> recordTime, PublishServices services)
{
    const auto build = [&](DialogCloser<bool> close) {
        return (new PublishPage(connectionId, message, recordTime, services, close))->framed();
    };
    QCoro::Task<std::optional<bool>> shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

// The initialisers set m_connectionId and m_services before the body calls session(), which needs
// both. Without a session the device and incident stay at their defaults.
PublishPage::PublishPage(QString connectionId, QString message, std::optional<LocalCmd::Time> recordTime,
                         PublishServices services, DialogCloser<bool> close)
    : m_connectionId(std::move(connectionId))
    , m_services(services)
    , m_close(std::move(close))
    , m_headline(new CVTextField({.autofocus = true}))
    , m_message(new CVTextField({.text = message, .maxLines = kMessageLines}))
    , m_attachments(new QToolButton())
{
    setObjectName(QStringLiteral("publishPage"));
    setFixedWidth(kWidth);
    if (const Connection* connection = session()) {
        m_state.deviceName = connection->data().stDeviceSetting.hostname;
        if (connection->incident()) {
            m_state.incidentId = connection->incident()->incidentId;
            m_state.incidentName = connection->incident()->name;
        }
    }
    // Has to come before attachmentMenu(), which creates one entry for each record in m_state and
    // reads its checked state.
    loadRecords(recordTime);
    m_headline->setObjectName(QStringLiteral("publishHeadline"));
    m_message->setObjectName(QStringLiteral("publishMessage"));
    const CurSelectedIncidentInfo selection = m_services.incidentMgr.getIncidentInfo(m_state.incidentId);

    auto* incident = new CVLabel(StringHelper::ellipses(m_state.incidentName, kIncidentLength) + "(" + m_state.incidentId + ")");
    incident->setObjectName(QStringLiteral("publishIncident"));
    incident->setToolTip("Incident Name: " + m_state.incidentName + "\nIncident ID: " + m_state.incidentId);
    auto* mapRunbook = new CVLabel(PublishPageState::mapRunbook(selection, kMapLength));
    mapRunbook->setObjectName(QStringLiteral("publishMapRunbook"));
    mapRunbook->setToolTip(mapTooltip(selection));
    auto* showInMap = new TextCheckBox(QStringLiteral("Show in Map"), false, [this](bool on) { m_state.showInMap = on; });
    showInMap->setObjectName(QStringLiteral("publishShowInMap"));
    auto* nodes = new TextCheckBox(QStringLiteral("Create Runbook Node(s) for"), false,
                                   [this](bool on) { m_state.createNodes = on; });
    nodes->setObjectName(QStringLiteral("publishCreateNodes"));
    m_attachments->setObjectName(QStringLiteral("publishAttachments"));
    m_attachments->setPopupMode(QToolButton::InstantPopup);
    m_attachments->setMenu(qobject_cast<QMenu*>(attachmentMenu()));
    m_attachments->setMinimumWidth(260);

    const auto label = [](const char* text) { return new CVLabel(QString::fromLatin1(text), {}, Qt::AlignRight | Qt::AlignTop); };
    auto* form = new QGridLayout();
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    auto* incidentRow = new QHBoxLayout();
    incidentRow->setSpacing(6);
    incidentRow->addWidget(new CVLabel(QStringLiteral("Share to Incident:")));
    incidentRow->addWidget(incident, 1);
    form->addLayout(incidentRow, 0, 1);
    auto* mapRow = new QHBoxLayout();
    mapRow->setSpacing(6);
    mapRow->addWidget(new CVLabel(QStringLiteral("Map/Runbook:")));
    mapRow->addWidget(mapRunbook, 1);
    form->addLayout(mapRow, 1, 1);
    form->addWidget(label("Headline:"), 2, 0);
    auto* headlineRow = new QHBoxLayout();
    headlineRow->addWidget(m_headline, 1);
    headlineRow->addWidget(showInMap);
    form->addLayout(headlineRow, 2, 1);
    form->addWidget(label("Message:"), 3, 0);
    form->addWidget(m_message, 3, 1);
    auto* nodesRow = new QHBoxLayout();
    nodesRow->addWidget(nodes);
    nodesRow->addWidget(m_attachments, 1);
    form->addLayout(nodesRow, 4, 1);
    form->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 10);
    layout->addLayout(form);
    redraw();
}

// The title uses m_state.deviceName, which the constructor has filled. Cancel holds its own copy
// of the closer and needs no page; Post goes through the guarded pointer since it runs a member
// coroutine.
QWidget* PublishPage::framed()
{
    const QPointer<PublishPage> self(this);
    return UtilWidgets::normalDialog(this, "Share for " + m_state.deviceName,
                                     {.actions = UtilWidgets::okCancelButtons([close = m_close] { close.cancel(); },
                                                                              [self] {
                                                                                  if (self)
                                                                                      spawnGuarded(self->onPressedPost());
                                                                              },
                                                                              QStringLiteral("Post"))});
}

// Looks the session up on each call, since it can be closed while the dialog is open. The result
// may be null and should not be kept across an await.
Connection* PublishPage::session() const
{
    return m_services.connectionMgr.find(m_connectionId);
}

void PublishPage::loadRecords(std::optional<LocalCmd::Time> recordTime)
{
    Connection* connection = session();
    if (!connection) {
        m_state.loadRecords({}, {}, recordTime, {});
        return;
    }
    const PentrelHelper helper(connection->pentrelController().terminal());
    PublishSelection selection;
    if (helper.isSelected())
        selection = {true, helper.getSelectionLineStart(), helper.getSelectionLineEnd()};
    std::vector<PublishRecordSpan> spans;
    CliRecorder& recorder = connection->cliRecorder();
    for (int i = 0; i < recorder.count(); ++i) {
        const CmdInputInfo& entry = recorder.entries().at(static_cast<size_t>(i));
        if (entry.cmd.isEmpty())
            continue;
        const std::vector<qint64> range = recorder.getLineRange(i, helper);
        const qint64 last = range.size() == 2 && range.at(1) > range.at(0) ? range.at(1) - 1 : entry.line - 1;
        spans.push_back({recorder.timeOf(i), entry.line, last});
    }
    m_state.loadRecords(spans, connection->cmparePaneController().cmdList(), recordTime, selection);
}

QWidget* PublishPage::attachmentMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("publishAttachmentMenu"));
    // The id is the record's index for a command entry, or one of the PublishPageState constants
    // for the log and the message; m_state takes the same ids in isChecked() and setChecked(). The
    // toggled handler is connected after the action's setChecked(), so setting the initial tick
    // does not run it.
    const auto add = [this, menu](const QString& text, int id, bool enabled) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(m_state.isChecked(id));
        action->setEnabled(enabled);
        connect(action, &QAction::toggled, this, [this, id](bool on) {
            m_state.setChecked(id, on);
            redraw();
        });
    };
    for (qsizetype i = 0; i < m_state.records.size(); ++i)
        add(StringHelper::ellipses(m_state.records.at(i).command, kMenuCommandLength), static_cast<int>(i), true);
    if (!m_state.records.isEmpty())
        menu->addSeparator();
    // Without a log path the entry is disabled, since onPressedPost() would have no file to read.
    const Connection* connection = session();
    add(QStringLiteral("Session Log File"), PublishPageState::kSessionLogId,
        connection && !connection->sessionLogAddon().sessionLog().path.isEmpty());
    add(QStringLiteral("Message"), PublishPageState::kMessageId, true);
    // The button text is shortened again when the menu closes, using the width the button has by
    // then.
    connect(menu, &QMenu::aboutToHide, this, [this] { redraw(); });
    return menu;
}

void PublishPage::redraw()
{
    const QString summary = m_state.summary();
    m_attachments->setToolTip(summary);
    // 30 pixels are kept back from the text, so a 260 wide button leaves 230; the floor of 40
    // keeps the room positive for a very narrow one. The full summary stays available as the
    // tooltip.
    const int room = std::max(40, m_attachments->width() - 30);
    m_attachments->setText(m_attachments->fontMetrics().elidedText(summary, Qt::ElideRight, room));
}

// Returns true when the post may go on. With an empty user id there is nothing to ask; if the
// owner is the logged-in user, the question is skipped once ownerWarning is off; for another user
// it is asked on each post. Callers must still test whether the page exists, as the answer can
// arrive after it has gone.
QCoro::Task<bool> PublishPage::confirmOwner(QString userId, QString userName)
{
    if (userId.isEmpty())
        co_return true;
    if (userId == m_services.loginStatus.userId()) {
        if (!PublishPageState::ownerWarning)
            co_return true;
        // ownerWarning belongs to the class, so ticking the box silences this question for later
        // pages too. It takes effect on the tick itself, whichever button is pressed afterwards.
        auto* dontShow = new TextCheckBox(QStringLiteral("Do not show this message again"), false,
                                          [](bool on) { PublishPageState::ownerWarning = !on; });
        dontShow->setObjectName(QStringLiteral("publishOwnerDontShow"));
        auto* text = new CVLabel(QStringLiteral("You are the current map owner, and please save any changes you made before "
                                                "clicking 'Continue', otherwise all the changes will be lost. "));
        text->setWordWrap(true);
        auto* child = new QWidget();
        auto* layout = new QVBoxLayout(child);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(text);
        layout->addWidget(dontShow);
        QCoro::Task<bool> asked = UtilWidgets::msgBox(
            this, text->text(),
            {.actions = [](DialogCloser<bool> close) {
                 return UtilWidgets::okCancelButtons([close] { close(false); }, [close] { close(true); },
                                                     QStringLiteral("Continue"));
             },
             .child = child,
             .title = QStringLiteral("Information")});
        const bool go = co_await std::move(asked);
        co_return go;
    }
    QCoro::Task<bool> asked = UtilWidgets::msgBox(
        this,
        userName + " is currently the owner of the map, and any unsaved changes made by map owner will be lost if you "
                   "click 'Continue'.\nPlease remind " + userName + " to save the map first.",
        {.actions = [](DialogCloser<bool> close) {
             return UtilWidgets::okCancelButtons([close] { close(false); }, [close] { close(true); },
                                                 QStringLiteral("Continue"));
         },
         .title = QStringLiteral("Information")});
    const bool go = co_await std::move(asked);
    co_return go;
}

// Returns nothing for a missing file or one above the limit, and the post then continues without
// the log. A file exactly at the limit is still accepted.
QCoro::Task<std::optional<PublishAttachment>> PublishPage::sessionLogAttachment(QString path)
{
    const QFileInfo file(path);
    if (!file.exists())
        co_return std::nullopt;
    const int limit = m_services.config.getSavecmdMaxSize();
    // The log grows with the device's output: past the save limit it is left out, never read.
    if (file.size() > limit * kMiB) {
        m_services.log.warn(Logs::main, "publish attachment skip file " + path + ", size " + QString::number(file.size()));
        QCoro::Task<bool> warned = UtilWidgets::msgBox(
            this, "The CLI Command Result text has exceeded the limit size (" + QString::number(limit) + "M)");
        co_await std::move(warned);
        co_return std::nullopt;
    }
    // The worker gets a copy of the path and nothing of the page, so it can finish even if the
    // page is destroyed meanwhile.
    std::function<std::optional<PublishAttachment>()> read = [path] { return PublishAttachment::forLogFile(path); };
    QFuture<std::optional<PublishAttachment>> reading = Background::run<std::optional<PublishAttachment>>(std::move(read));
    std::optional<PublishAttachment> attachment = co_await reading;
    co_return attachment;
}

QCoro::Task<> PublishPage::onPressedPost()
{
    // Pressing Post again while a post runs is ignored, as is posting for a session that has
    // closed.
    if (m_posting || !session())
        co_return;
    // Both texts are read before the first wait, so typing during the post does not change what is
    // sent.
    const QString headline = m_headline->text();
    const QString text = m_message->text();
    if (headline.isEmpty() && text.isEmpty()) {
        QCoro::Task<bool> shown = UtilWidgets::msgBox(
            this, QStringLiteral("Please enter the Headline or Message, or both to ensure a successful posting."),
            {.title = QStringLiteral("Information")});
        co_await std::move(shown);
        co_return;
    }
    m_posting = true;
    const QPointer<PublishPage> self(this);
    // Its destructor clears m_posting on every way out of the coroutine, including an exception,
    // so the user can post again after a failure or a cancel. Through the QPointer it does nothing
    // once the page is gone.
    struct Done {
        QPointer<PublishPage> page;
        ~Done()
        {
            if (page)
                page->m_posting = false;
        }
    } done{self};
    CancellableBusy busy(this);
    // To be tested after an await and before the page's members are used again; a true result ends
    // the post without a message.
    const auto stopped = [&] { return !self || busy.cancelled(); };
    const CurSelectedIncidentInfo selection = m_services.incidentMgr.getIncidentInfo(m_state.incidentId);
    // Shared ownership keeps the connection data alive for the rest of the post even if the
    // session is closed during a wait.
    const std::shared_ptr<ConnectionData> data = session()->connectionData();

    // Only these two choices need the map to exist and its owner to be considered; without them
    // the map request is skipped and posting goes straight on.
    if (m_state.showInMap || m_state.createNodes) {
        m_services.web.setTenantDomain(data->tenantId, data->domainId);
        QCoro::Task<MapInfoRsp> asking = m_services.web.getMapInfo(selection.mapId);
        const MapInfoRsp map = co_await std::move(asking);
        if (stopped())
            co_return;
        if (map.hasError()) {
            // The busy state ends before the box is awaited, so that it does not last while the
            // user reads. The other error paths below keep the same order.
            busy.end();
            QCoro::Task<> shown = UtilWidgets::webMsgbox(
                this, kPostFailed + "The map ownership information cannot be retrieved.", map);
            co_await std::move(shown);
            co_return;
        }
        // An answer without an error can still lack a map, so its presence and its id are both
        // tested.
        if (!map.map || map.map->id.isEmpty()) {
            busy.end();
            QCoro::Task<bool> shown = UtilWidgets::msgBox(
                this, "Cannot find the map " + selection.mapName + ". This map may be deleted or not saved.",
                {.title = QStringLiteral("Error")});
            co_await std::move(shown);
            co_return;
        }
        QCoro::Task<bool> confirming = confirmOwner(map.map->editorUserId, map.map->editorUserName);
        const bool go = co_await std::move(confirming);
        if (stopped())
            co_return;
        if (!go) {
            busy.end();
            co_return;
        }
    }

    // Built only once the map question is settled, from m_state as it is now; the code below
    // appends to its attachments.
    PublishReq request = m_state.request(*data, selection, headline, text, m_services.config.getIncidentMessageMaxLength(),
                                         m_services.config.getMapNoteMaxLength());
    if (m_state.createNodes) {
        for (qsizetype i = 0; i < m_state.records.size(); ++i) {
            if (!m_state.checked.at(i))
                continue;
            const LocalCmd record = m_state.records.at(i);
            QCoro::Task<std::optional<QString>> reading = m_services.localCmdDb.getCommandData(record);
            const std::optional<QString> output = co_await std::move(reading);
            if (stopped())
                co_return;
            // A record for which no output comes back is left out; the post goes on with the
            // others.
            if (!output)
                continue;
            const QString outputText = *output;
            const QDateTime recorded = record.dateTime();
            // gzip and Base64 of a large output would hold up the event loop.
            std::function<PublishAttachment()> compress = [command = record.command, outputText, recorded] {
                return PublishAttachment::forCommand(command, outputText, recorded);
            };
            QFuture<PublishAttachment> compressing = Background::run<PublishAttachment>(std::move(compress));
            const PublishAttachment attachment = co_await compressing;
            if (stopped())
                co_return;
            m_services.log.info(Logs::main, "publish attachment add command " + record.command + ", compressed size "
                                                + QString::number(attachment.content.size()));
            request.attachments.append(attachment);
        }
    }
    bool logAttached = false;
    // The session is looked up again because it may have closed during the waits above; the log is
    // then skipped while the rest is still posted.
    if (m_state.sessionLog && session()) {
        const QString path = session()->sessionLogAddon().sessionLog().path;
        QCoro::Task<std::optional<PublishAttachment>> reading = sessionLogAttachment(path);
        std::optional<PublishAttachment> attachment = co_await std::move(reading);
        if (stopped())
            co_return;
        if (attachment) {
            // The log is stamped with the current time, while command attachments are given the
            // time they were recorded.
            attachment->time = QDateTime::currentDateTime();
            m_services.log.info(Logs::main, "publish attachment add file " + path + ", compressed size "
                                                + QString::number(attachment->content.size()));
            request.attachments.append(*attachment);
            logAttached = true;
        }
    }

    // Set again right before publishing, since other users of the same client may have switched
    // its tenant during the waits.
    m_services.web.setTenantDomain(data->tenantId, data->domainId);
    QCoro::Task<PublishRsp> posting = m_services.web.publish(request);
    const PublishRsp posted = co_await std::move(posting);
    if (stopped())
        co_return;
    // On failure the dialog stays open with its input, and once this returns Post works again.
    if (posted.hasError()) {
        busy.end();
        QCoro::Task<> shown = UtilWidgets::webMsgbox(this, kPostFailed, posted);
        co_await std::move(shown);
        co_return;
    }
    // Awaited before the dialog closes, because the notification is shown on this page.
    QCoro::Task<> notified = showPosted(posted, selection, logAttached);
    co_await std::move(notified);
    busy.end();
    if (self)
        m_close.cancel();
}

// The arguments are values because they have to live in the coroutine frame for as long as the
// notification is awaited. Without a session there is no address, and pressing the link does
// nothing.
QCoro::Task<> PublishPage::showPosted(PublishRsp rsp, CurSelectedIncidentInfo selection, bool logAttached)
{
    const std::shared_ptr<ConnectionData> data = session() ? session()->connectionData() : nullptr;
    const QString address = data ? m_state.resultAddress(*data, selection.mapId, rsp) : QString();
    const QStringList items = m_state.postedItems(rsp, logAttached);
    const QPointer<PublishPage> self(this);
    // Handed to the link as its callback, so it holds copies and a guarded pointer rather than
    // references to locals.
    const auto open = [self, address, data] {
        if (!self || !data)
            return;
        self->m_services.web.setTenantDomain(data->tenantId, data->domainId);
        const QPointer<QWidget> page(self.data());
        spawnGuarded(self->m_services.web.openUrl(
            [page](QString text, StringWebRsp error) { return page ? UtilWidgets::webMsgbox(page, text, error) : noBox(); },
            address));
    };
    // Captures by reference, which holds because the coroutine's locals stay alive until the
    // notification has been awaited.
    const auto fill = [&](QVBoxLayout* texts) {
        texts->addWidget(new CVLabel(QStringLiteral("The following items are posted successfully:"),
                                     TextStyle::of(14, Qt::black, QFont::Bold)));
        for (const QString& item : items) {
            auto* line = new CVLabel(QStringLiteral("\u2714 ") + item, TextStyle::of(13, QColor(0x2e, 0x9e, 0x44)));
            line->setObjectName(QStringLiteral("publishPostedItem"));
            texts->addWidget(line);
        }
        texts->addWidget(new CVLabel(QStringLiteral("To see the full results, go to Corvane by clicking the link: ")));
        auto* link = new Link(PublishPageState::mapRunbook(selection, kLinkMapLength), {.onPressed = open});
        link->setObjectName(QStringLiteral("publishResultLink"));
        link->setToolTip(mapTooltip(selection));
        texts->addWidget(link, 0, Qt::AlignLeft);
    };
    QCoro::Task<> shown = UtilWidgets::showSuccessNotification(this, QStringLiteral("publishNotification"), fill);
    co_await std::move(shown);
}
