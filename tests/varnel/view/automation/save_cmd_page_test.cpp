/*
 * Tests saving a recorded command output, with optional tags, to the server. A save sends the
 * output first and the tags second, and a failure at either step keeps the page open for another
 * try. SetUp gives the session a different tenant and domain from the web client, so the checks
 * can tell whose scope a request used. open starts the page as a task in shown, and closedWith
 * takes that task over to read the answer. The last test checks the tag rules without a window.
 */
#include "varnel/view/automation/save_cmd_page.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUuid>

#include "tests/support/captured_log.h"
#include "tests/support/hubdeck_command_routes.h"
#include "tests/support/incident_server_fixture.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/view/automation/add_tag_page.h"
#include "varnel/widget/cv/cv_text_field.h"

namespace {

using json = nlohmann::ordered_json;

const QString kHistory = QStringLiteral("/Pellorin/UpdateToHistory");
const QString kTags = QStringLiteral("/Pellorin/AddUserTags");

class SaveCmdPageTest : public IncidentServerFixture {
protected:
    void SetUp() override
    {
        // The server and the web client used below belong to the base fixture, so its SetUp runs
        // first.
        IncidentServerFixture::SetUp();
        UiProbe::prepare();
        QCursor::setPos(-100, -100);
        window = UiProbe::makeWindow();
        // Fails the tags while failTags is set; the later route wins.
        server->route("POST", "/Pellorin/AddUserTags", [this](const HubdeckRequest& request) {
            if (failTags)
                return HubdeckReply::fail(500, "tag store down");
            // Accepted tags are appended to deviceData.tags. A refused request returns before this
            // loop and stores nothing, which is why a failed try leaves no tag behind.
            for (const json& tag : request.bodyJson())
                deviceData.tags.push_back(tag);
            return HubdeckReply::okNoData();
        });
        session = std::make_shared<ConnectionData>();
        // Differs from the "T1" and "D1" given to the web client below. A request with scope
        // "T2/D2" therefore took it from the session and not from the client's default.
        session->tenantId = "T2";
        session->domainId = "D2";
        session->devId("dev-1");
        session->hostname("core-switch-of-building-one");
        // The tests look up full commands with this same number, so the two must be changed
        // together.
        session->subType = 3;
        fullCmds = std::make_unique<FullCmdMgr>(*web, log.log());
        QList<FullCmdInfo> definitions;
        for (const json& entry : hubdeckFullCmds())
            definitions.append(FullCmdInfo::fromJson(entry));
        // The definitions are filed under the session's tenant. Under another tenant the short
        // command would not be expanded.
        fullCmds->setFullCmdList("T2", definitions);
        loginStatus.setLogin(server->baseUrl(), "user-1", "Alice");
        record.connId = session->uniqueId();
        record.command = "sh ver";
        record.data = "Version 9.1\nUptime 3 days\n";
        record.dataSize = record.data.size();
        web->setTenantDomain("T1", "D1");
        // Drops whatever was requested during setup, so the tests count just the requests of the
        // page.
        server->clearRequests();
    }

    // Destroying the window ends an open page, and its task must finish before the base fixture
    // takes the server and the web client away.
    void TearDown() override
    {
        window.reset();
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        shown.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IncidentServerFixture::TearDown();
    }

    void open()
    {
        shown.emplace(SaveCmdPage::show(window.get(), record, session, {*web, *fullCmds, loginStatus}));
        ASSERT_TRUE(waitUntil([this] { return page() != nullptr; }));
    }
    // Null means that no save page is open in the window.
    SaveCmdPage* page() const { return dynamic_cast<SaveCmdPage*>(UiProbe::find(window.get(), "saveCmdPage")); }
    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    bool waitForTop(const QString& title) const
    {
        return waitUntil([&] { return top() && UiProbe::dialogTitle(top()) == title; });
    }
    QString label(const char* name) const { return UiProbe::find<QLabel>(page(), name)->text(); }

    // Goes through the real Add Tag dialog. It waits for the number of tags to grow by one instead
    // of looking for the name, so it also works when the trimmed name is already in the list.
    void addTag(const QString& name, const QString& description)
    {
        const qsizetype before = page()->tags().size();
        UiProbe::clickButton(page(), "+");
        ASSERT_TRUE(waitForTop("Add Tag"));
        UiProbe::typeInto(UiProbe::find<CVTextField>(top(), "tagName")->editor(), name);
        UiProbe::typeInto(UiProbe::find<CVTextField>(top(), "tagDescription")->editor(), description);
        UiProbe::clickButton(top(), "OK");
        ASSERT_TRUE(waitUntil([&] { return page()->tags().size() == before + 1; }));
    }
    // Just presses the button. The save runs on, and the caller waits for the dialog that reports
    // its outcome.
    void save() { ASSERT_TRUE(UiProbe::clickButton(top(), "Save")); }
    // What the closed page answered.
    std::optional<bool> closedWith()
    {
        // The task is moved out to get its result and shown is emptied, so this can be called once
        // per open. True means saved, and no value means the page was cancelled.
        EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        std::optional<bool> result = run(std::move(*shown));
        shown.reset();
        return result;
    }

    std::unique_ptr<QWidget> window;
    CapturedLog log;
    LoginStatus loginStatus{log.log()};
    std::shared_ptr<ConnectionData> session;
    std::unique_ptr<FullCmdMgr> fullCmds;
    LocalCmd record;
    bool failTags = false;
    std::optional<QCoro::Task<std::optional<bool>>> shown;
};

TEST_F(SaveCmdPageTest, ShowsTheDeviceTheCommandAndTheTimeCut)
{
    record.command = "show interfaces status err-disabled";
    open();
    EXPECT_EQ(UiProbe::dialogTitle(top()), "Save Command Output");
    // Both labels are cut to 20 characters plus dots: "core-switch-of-build" and "show interfaces
    // stat".
    EXPECT_EQ(label("saveCmdDevice"), "core-switch-of-build...");
    EXPECT_EQ(label("saveCmdCommand"), "show interfaces stat...");
    EXPECT_FALSE(label("saveCmdTime").isEmpty());
    UiProbe::clickButton(top(), "Cancel");
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    EXPECT_TRUE(server->requestsTo(kHistory).isEmpty());
}

// The first command has a full form in the definitions and gets two tags. The second is saved
// without tags. The name sent with the output and with the tags must be the full command if there
// is one, else the recorded text.
TEST_F(SaveCmdPageTest, SavesUnderTheFullCommandThenTheTagsWithTheSameDeviceNameAndTime)
{
    const struct {
        const char* recorded;
        bool tagged;
    } cases[] = {{"sh ip ro", true}, {"display clock", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        // Both cases share one server, so its requests and stored data are emptied before each
        // round.
        server->clearRequests();
        deviceData.history = json::array();
        deviceData.tags = json::array();
        record.command = c.recorded;
        open();
        if (c.tagged) {
            // After trimming, both tags are named "before upgrade", and both must be kept. Their
            // descriptions become "" and "kept", and their ids have to differ.
            addTag("  before upgrade ", "   ");
            addTag("before upgrade", " kept ");
        }
        save();
        ASSERT_TRUE(waitForTop("Notification"));
        UiProbe::clickButton(top(), "OK");
        EXPECT_EQ(std::optional<bool>(true), closedWith());

        // The expected name comes from the same manager the page uses. The assertion after the
        // loop makes sure that the first command really expands, otherwise this comparison could
        // pass without testing the expansion.
        const std::optional<FullCmdInfo> full = fullCmds->getFullCmd("T2", c.recorded, 3);
        const std::string name = full ? full->cmd.toStdString() : c.recorded;
        ASSERT_EQ(deviceData.history.size(), 1u);
        const json saved = deviceData.history.at(0);
        EXPECT_EQ(saved.at("devId"), "dev-1");
        EXPECT_EQ(saved.at("name"), name);
        EXPECT_EQ(saved.at("data"), record.data.toStdString());
        EXPECT_EQ(scopeOf(only(kHistory)), "T2/D2");
        // Without tags no tag request is sent, not even an empty one.
        if (!c.tagged) {
            EXPECT_TRUE(server->requestsTo(kTags).isEmpty());
            continue;
        }
        ASSERT_EQ(deviceData.tags.size(), 2u);
        for (const json& tag : deviceData.tags) {
            EXPECT_EQ(tag.at("devId"), "dev-1");
            EXPECT_EQ(tag.at("name"), name);
            EXPECT_EQ(tag.at("tagName"), "before upgrade");
        }
        EXPECT_EQ(deviceData.tags.at(0).at("tagDesc"), "");
        EXPECT_EQ(deviceData.tags.at(1).at("tagDesc"), "kept");
        EXPECT_NE(deviceData.tags.at(0).at("ID"), deviceData.tags.at(1).at("ID"));
        EXPECT_EQ(scopeOf(only(kTags)), "T2/D2");
    }
    ASSERT_TRUE(fullCmds->getFullCmd("T2", "sh ip ro", 3).has_value()) << "the definitions must expand the first case";
}

// The output is saved in the first try and outputSaved remembers it, so the second press goes
// straight to the tags. That makes one history request, two tag requests and one stored tag.
TEST_F(SaveCmdPageTest, AfterFailedTagsARetrySendsOnlyTheTags)
{
    failTags = true;
    open();
    addTag("nightly", "");
    save();
    ASSERT_TRUE(waitForTop("Error"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Error: Failed to save the tags.\ntag store down");
    EXPECT_TRUE(page()->outputSaved());
    EXPECT_EQ(deviceData.history.size(), 1u);

    failTags = false;
    save();
    ASSERT_TRUE(waitForTop("Notification"));
    UiProbe::clickButton(top(), "OK");
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    EXPECT_EQ(server->requestsTo(kHistory).size(), 1);
    EXPECT_EQ(server->requestsTo(kTags).size(), 2);
    EXPECT_EQ(deviceData.history.size(), 1u);
    ASSERT_EQ(deviceData.tags.size(), 1u);
    EXPECT_EQ(deviceData.tags.at(0).at("tagName"), "nightly");
}

// The output comes before the tags, so when it fails no tag request is sent. The page still holds
// the tag for the next try, and Cancel then closes it without an answer.
TEST_F(SaveCmdPageTest, AFailedOutputSaveKeepsThePageAndItsTags)
{
    server->route("POST", "/Pellorin/UpdateToHistory",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(500, "history down"); });
    open();
    addTag("t1", "");
    save();
    ASSERT_TRUE(waitForTop("Error"));
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Error: Failed to save the command history.\nhistory down");
    EXPECT_FALSE(page()->outputSaved());
    EXPECT_EQ(page()->tags().size(), 1);
    EXPECT_TRUE(server->requestsTo(kTags).isEmpty());
    UiProbe::clickButton(top(), "Cancel");
    EXPECT_FALSE(closedWith().has_value());
}

// A name of blanks alone yields no tag, while a description of blanks is accepted and becomes
// empty. The id must be a random UUID.
TEST(AddTagPageTest, TrimsNameAndDescriptionAndRefusesBlankNames)
{
    EXPECT_FALSE(AddTagPage::makeTag("   ", "x", "Alice").has_value());
    const std::optional<TagInfo> tag = AddTagPage::makeTag(" a ", "   ", "Alice");
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->tagName, "a");
    EXPECT_EQ(tag->tagDesc, "");
    EXPECT_EQ(tag->opUser, "Alice");
    EXPECT_EQ(tag->type, TagType::Manual);
    EXPECT_EQ(QUuid::fromString(tag->id).version(), QUuid::Random);
}

} // namespace
