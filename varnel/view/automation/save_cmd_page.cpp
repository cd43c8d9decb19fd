/*
 * Lets the user store one recorded command output on the server, optionally with tags. The static
 * show builds the page inside a dialog and returns its result. Tags gather in m_tags through the
 * add button, and the strip showing them is rebuilt from that list. Saving sends the output first
 * and the tags second, remembers a stored output so that a retry sends only the tags, and closes
 * the page after the success notification. Every step that waits checks afterwards that the page
 * still exists.
 */
#include "varnel/view/automation/save_cmd_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/history_req.h"
#include "varnel/net/web_client.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/string_helper.h"
#include "varnel/util/time_helper.h"
#include "varnel/view/automation/add_tag_page.h"
#include "varnel/view/automation/cancellable_busy.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/multi_tag.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/tag_chips.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 460;
constexpr int kShownLength = 20;
constexpr int kPlusSize = 22;

QCoro::Task<> showSaved(QWidget* context)
{
    const auto fill = [](QVBoxLayout* texts) {
        auto* done = new CVLabel(QStringLiteral("Successfully saved the command output."),
                                 TextStyle::of(14, Qt::black, QFont::Bold));
        auto* details = new CVLabel(QStringLiteral("The saved data only will be used when view CLI command."));
        texts->addWidget(done);
        texts->addWidget(details);
    };
    QCoro::Task<> shown = UtilWidgets::showSuccessNotification(context, QStringLiteral("saveCmdNotification"), fill);
    co_await std::move(shown);
}

} // namespace

QCoro::Task<std::optional<bool>> SaveCmdPage::show(QWidget* context, LocalCmd record,
                                                   std::shared_ptr<const ConnectionData> session, SaveCmdServices services)
{
    // Moves the record and the session out of the coroutine's parameters into the page, so this
    // can build only one page.
    const auto build = [&](DialogCloser<bool> close) {
        return (new SaveCmdPage(std::move(record), std::move(session), services, close))->framed();
    };
    QCoro::Task<std::optional<bool>> shown = UtilWidgets::normalShowDialog<bool>(build, context);
    std::optional<bool> saved = co_await std::move(shown);
    co_return saved;
}

// The session may be null: the device name is then empty and onPressedSave does nothing.
SaveCmdPage::SaveCmdPage(LocalCmd record, std::shared_ptr<const ConnectionData> session, SaveCmdServices services,
                         DialogCloser<bool> close)
    : m_record(std::move(record))
    , m_session(std::move(session))
    , m_services(services)
    , m_close(std::move(close))
    , m_tagRow(new QHBoxLayout())
{
    setObjectName(QStringLiteral("saveCmdPage"));
    setFixedWidth(kWidth);
    const QPointer<SaveCmdPage> self(this);
    auto* plus = new QPushButton(QStringLiteral("+"));
    plus->setObjectName(QStringLiteral("addTag"));
    plus->setFixedSize(kPlusSize, kPlusSize);
    // The radius of 11 is half of kPlusSize, which makes the button a circle; change both
    // together.
    plus->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #1a73e8; border-radius: 11px; color: #1a73e8; "
                                       "font-size: 15px; background: white; }"));
    connect(plus, &QPushButton::clicked, this, [self] {
        if (self)
            spawnGuarded(self->onPressedAddTag());
    });
    // The stretch at the end keeps the button at the left, and redrawTags inserts the tag strip in
    // front of it.
    m_tagRow->setSpacing(8);
    m_tagRow->addWidget(plus);
    m_tagRow->addStretch(1);

    const auto label = [](const char* text) { return new CVLabel(QString::fromLatin1(text), {}, Qt::AlignRight | Qt::AlignVCenter); };
    const auto value = [](const QString& text, const char* name) {
        auto* shown = new CVLabel(text);
        shown->setObjectName(QString::fromLatin1(name));
        return shown;
    };
    auto* form = new QGridLayout();
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    form->addWidget(label("Current Device:"), 0, 0);
    form->addWidget(value(StringHelper::ellipses(m_session ? m_session->stDeviceSetting.hostname : QString(), kShownLength),
                          "saveCmdDevice"),
                    0, 1);
    form->addWidget(label("Command:"), 1, 0);
    form->addWidget(value(StringHelper::ellipses(m_record.command, kShownLength), "saveCmdCommand"), 1, 1);
    form->addWidget(label("Update Time:"), 2, 0);
    form->addWidget(value(TimeHelper::ymdhms12(m_record.dateTime()), "saveCmdTime"), 2, 1);
    form->addWidget(label("Tag Saved Data:"), 3, 0);
    form->addLayout(m_tagRow, 3, 1);
    form->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 10);
    layout->addLayout(form);
}

QWidget* SaveCmdPage::framed()
{
    // The Save callback holds the page weakly, while Cancel needs only its own copy of the closer.
    const QPointer<SaveCmdPage> self(this);
    return UtilWidgets::normalDialog(this, QStringLiteral("Save Command Output"),
                                     {.actions = UtilWidgets::okCancelButtons([close = m_close] { close.cancel(); },
                                                                              [self] {
                                                                                  if (self)
                                                                                      spawnGuarded(self->onPressedSave());
                                                                              },
                                                                              QStringLiteral("Save"))});
}

// Looks up the full form of the recorded command for this tenant and device subtype, and keeps the
// command as recorded when there is none. It dereferences the session, so the caller must have
// ruled out null, as onPressedSave does.
QString SaveCmdPage::storedName() const
{
    const std::optional<FullCmdInfo> full =
        m_services.fullCmdMgr.getFullCmd(m_session->tenantId, m_record.command, m_session->subType);
    return full ? full->cmd : m_record.command;
}

QCoro::Task<> SaveCmdPage::onPressedAddTag()
{
    const QPointer<SaveCmdPage> self(this);
    QCoro::Task<std::optional<TagInfo>> asked = AddTagPage::ask(this, m_services.loginStatus.userName());
    const std::optional<TagInfo> tag = co_await std::move(asked);
    // The page may have been closed while the tag was being asked for, and an empty answer means
    // there is nothing to add.
    if (self && tag)
        addTag(*tag);
}

void SaveCmdPage::addTag(TagInfo tag)
{
    m_tags.append(std::move(tag));
    redrawTags();
}

void SaveCmdPage::redrawTags()
{
    // Deleting the widget also takes it out of the row. The pointer is cleared at once because the
    // early return below would otherwise leave it dangling, and the next call would delete it
    // again.
    delete m_strip;
    m_strip = nullptr;
    if (m_tags.isEmpty())
        return;
    const QPointer<SaveCmdPage> self(this);
    // Removing a tag from the strip updates m_tags, so a later save leaves it out. It does not
    // call redrawTags, which would delete the strip this callback belongs to.
    auto* strip = new MultiTag(TagChips::infos(m_tags), [self](QString id) -> QCoro::Task<bool> {
        if (self)
            self->m_tags.removeIf([&id](const TagInfo& tag) { return tag.id == id; });
        co_return true;
    });
    strip->setObjectName(QStringLiteral("saveCmdTags"));
    m_strip = strip;
    m_tagRow->insertWidget(0, strip);
}

QCoro::Task<> SaveCmdPage::onPressedSave()
{
    // One save at a time: a second press while this one waits would store the output twice.
    if (m_saving || !m_session)
        co_return;
    m_saving = true;
    const QPointer<SaveCmdPage> self(this);
    CancellableBusy busy(this);
    // The session, name and tags are copied before the first wait. Both requests therefore use the
    // same device, name and time, and tags edited in the meantime do not change what this save
    // sends.
    const std::shared_ptr<const ConnectionData> session = m_session;
    const QString name = storedName();
    const QList<TagInfo> tags = m_tags;
    // Clears m_saving on every way out, including an exception, so that the user can press Save
    // again after a failure. The weak pointer covers a page destroyed during a wait.
    struct Done {
        QPointer<SaveCmdPage> page;
        ~Done()
        {
            if (page)
                page->m_saving = false;
        }
    } done{self};

    // Skipped when an earlier press stored the output but its tags failed or were cancelled. For
    // example, if the output succeeds and the tags fail, the next press sends just the tags.
    if (!m_outputSaved) {
        m_services.web.setTenantDomain(session->tenantId, session->domainId);
        QCoro::Task<WebRsp> saving =
            m_services.web.submitCommand({session->devId(), name, m_record.data, m_record.time});
        const WebRsp saved = co_await std::move(saving);
        // The page test comes first because the code after it uses members. A cancelled save
        // returns with the page still open.
        if (!self || busy.cancelled())
            co_return;
        if (saved.hasError()) {
            // The busy state ends before the error box opens, so the two do not overlap.
            busy.end();
            QCoro::Task<> shown = UtilWidgets::webMsgbox(this, QStringLiteral("Failed to save the command history."), saved);
            co_await std::move(shown);
            co_return;
        }
        m_outputSaved = true;
    }
    if (!tags.isEmpty()) {
        // Set here as well, because the block above that sets it may have been skipped.
        m_services.web.setTenantDomain(session->tenantId, session->domainId);
        QCoro::Task<WebRsp> tagging = m_services.web.submitTag({session->devId(), name, m_record.time, tags});
        const WebRsp tagged = co_await std::move(tagging);
        if (!self || busy.cancelled())
            co_return;
        busy.end();
        if (tagged.hasError()) {
            QCoro::Task<> shown = UtilWidgets::webMsgbox(this, QStringLiteral("Failed to save the tags."), tagged);
            co_await std::move(shown);
            co_return;
        }
    }
    // Without tags this is where the busy state ends; with tags it has already ended above, so
    // end() is called twice on that path.
    busy.end();
    QCoro::Task<> notified = showSaved(this);
    co_await std::move(notified);
    // The page can disappear while the notification is showing, so it is checked once more before
    // m_close is used. This is the only place that closes the page with true.
    if (self)
        m_close(true);
}
