/*
 * Tests the notification that lists links into the web application. A press on a link fetches a
 * ticket from the server, builds the authorisation address around the link's own address and hands
 * it to the recording opener, while the dialog stays open. open keeps the running dialog task in
 * shown, and TearDown closes what a test left open.
 */
#include "varnel/view/automation/result_notifycation.h"

#include <optional>

#include <gtest/gtest.h>

#include <QLabel>
#include <QUrlQuery>

#include "tests/support/await_task.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/automation/incident_dialog_fixture.h"
#include "varnel/widget/cv/link.h"

namespace {

class ResultNotifycationTest : public IncidentDialogFixture {
protected:
    void open(QList<ItemData> items)
    {
        shown.emplace(ResultNotifycation::show(window.get(), *sessions.web, "Done. Follow the link:", std::move(items)));
        ASSERT_TRUE(waitForTop("Successful"));
    }
    // The dialog uses the window and the sessions of the base fixture. It is therefore closed and
    // its task finished before the base is torn down.
    void TearDown() override
    {
        if (shown) {
            // top() is null when no dialog is left, and then there is nothing to press.
            if (top())
                UiProbe::clickButton(top(), "OK");
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        IncidentDialogFixture::TearDown();
    }
    Link* link(int index) const { return UiProbe::find<Link>(top(), QStringLiteral("resultLink%1").arg(index)); }

    std::optional<QCoro::Task<>> shown;
};

TEST_F(ResultNotifycationTest, APressGetsATicketOpensTheEncodedAddressAndTheDialogStays)
{
    const QString longTitle = QString(60, 'm');
    open({{"map.html?t=T1&d=D1&id=m1&rba=r1", longTitle}, {"", "Empty"}});
    ASSERT_NE(link(0), nullptr);
    // A title of 60 characters is cut to 50 plus dots, and the tooltip keeps it whole.
    EXPECT_EQ(link(0)->text(), QString(50, 'm') + "...");
    EXPECT_EQ(link(0)->toolTip(), longTitle);
    EXPECT_EQ(UiProbe::find<QLabel>(top(), "resultText")->text(), "Done. Follow the link:");
    link(0)->click();
    ASSERT_TRUE(waitUntil([this] { return opened.size() == 1; }));
    EXPECT_EQ(opened.first().path(), "/authorize.html");
    // The query must hold three items: ticket, force_open and redirect_url. Were the inner address
    // not encoded, its d, id and rba would count as items of their own and make six.
    const QUrlQuery query(opened.first());
    EXPECT_EQ(query.queryItemValue("ticket"), "web-ticket-1");
    EXPECT_EQ(query.queryItemValue("force_open"), "0");
    // The address's own "&" stay inside the one value.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 3);
    EXPECT_EQ(openedRedirect(), "map.html?t=T1&d=D1&id=m1&rba=r1");
    EXPECT_EQ(UiProbe::dialogTitle(top()), "Successful") << "the notification stays open";
    // An empty address still opens the authorisation page, with an empty redirect.
    link(1)->click();
    ASSERT_TRUE(waitUntil([this] { return opened.size() == 2; }));
    EXPECT_EQ(QUrlQuery(opened.at(1)).queryItemValue("redirect_url"), "");
    // Both presses asked for a ticket, so the first one is not reused for the second link.
    EXPECT_EQ(calls(), QStringList({"POST /auth/exchange/ticket/apply", "POST /auth/exchange/ticket/apply"}));
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    ASSERT_TRUE(waitUntil([this] { return shown->isReady(); }));
    shown.reset();
}

TEST_F(ResultNotifycationTest, ARefusedTicketShowsTheErrorAndOpensNothing)
{
    // Replaces the accepting ticket route. The refusal has to surface as an error box, and the
    // opener must not be called without a ticket.
    sessions.server.route("POST", "/auth/exchange/ticket/apply",
                          [](const HubdeckRequest&) { return HubdeckReply::fail(100, "No tickets today."); });
    open({{"map.html?id=m1", "Map/Runbook"}});
    link(0)->click();
    EXPECT_EQ(answerBox("OK"), "Error: Failed to open the URL.\nNo tickets today.");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(UiProbe::dialogTitle(top()), "Successful");
}

TEST_F(ResultNotifycationTest, WithoutLinksOnlyTheIconAndTheTextShow)
{
    open({});
    // An empty list creates no link widget, so the lookup for index 0 finds nothing.
    EXPECT_EQ(link(0), nullptr);
    EXPECT_EQ(UiProbe::buttonTexts(top()), QStringList({"OK"}));
}

} // namespace
