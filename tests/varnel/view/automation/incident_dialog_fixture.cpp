/*
 * Builds and tears down the environment shared by the incident dialog tests and implements their
 * waiting and request-reading helpers. SetUp installs the server's routes and the URL recorder,
 * logs the user in and then clears the request log. The helpers read that log, the recorded URLs
 * or the topmost dialog of the window.
 */
#include "tests/varnel/view/automation/incident_dialog_fixture.h"

#include <QCoreApplication>
#include <QCursor>
#include <QUrlQuery>

#include "tests/support/wait_until.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/net/web_client.h"

void IncidentDialogFixture::SetUp()
{
    UiProbe::prepare();
    QCursor::setPos(-100, -100);
    window = UiProbe::makeWindow();
    incidents.install(sessions.server, sessions.data);
    sessions.server.route("POST", "/auth/exchange/ticket/apply",
                          [](const HubdeckRequest&) { return HubdeckReply::ok("web-ticket-1"); });
    sessions.web->setUrlOpener([this](const QUrl& url) {
        opened.append(url);
        return true;
    });
    loginStatus.setLogin(sessions.server.origin(), sessions.data.userId, QStringLiteral("alice"));
    icons = std::make_unique<DeviceIconMgr>(*sessions.web, sessions.config, sessions.fileSys,
                                            [] { return DeviceIconMgr::Domain{"T1", "D1"}; });
    // Comes last so that calls() and bodyOf() start from an empty log.
    sessions.server.clearRequests();
}

void IncidentDialogFixture::TearDown()
{
    // The window goes first, then what it left to deleteLater(), all while the sessions and
    // managers used by the dialogs are still alive.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool IncidentDialogFixture::waitForTop(const QString& title) const
{
    return waitUntil([&] { return top() && UiProbe::dialogTitle(top()) == title; });
}

std::string IncidentDialogFixture::answerBox(const QString& button, int dialogsBelow)
{
    // A busy indicator has no title: the box is the first titled entry above the dialogs.
    if (!waitUntil([&] {
            // With dialogsBelow at 1, a second entry with a title is needed. If none comes in time
            // the result is "no box", which a comparison can report or expect.
            return UiProbe::dialogCount(window.get()) > dialogsBelow && !UiProbe::dialogTitle(top()).isEmpty();
        }))
        return "no box";
    return UiProbe::answer(window.get(), button).toStdString();
}

QStringList IncidentDialogFixture::calls() const
{
    QStringList out;
    for (const HubdeckRequest& request : sessions.server.requests()) {
        if (!request.path.contains("PublicKey"))
            out.append(QString::fromLatin1(request.method) + " " + request.path);
    }
    return out;
}

nlohmann::ordered_json IncidentDialogFixture::bodyOf(const QString& path) const
{
    const QList<HubdeckRequest> sent = sessions.server.requestsTo(path);
    // ASSERT_EQ cannot be used in a function that returns a value, so a missing request gives null
    // JSON after the failure is recorded.
    EXPECT_EQ(sent.size(), 1) << path.toStdString();
    return sent.isEmpty() ? nlohmann::ordered_json() : sent.first().bodyJson();
}

SearchDeviceDropDown::Services IncidentDialogFixture::searchServices()
{
    return {*sessions.connectionDb, *sessions.domains, *sessions.web, loginStatus, *icons};
}

QString IncidentDialogFixture::openedRedirect() const
{
    EXPECT_EQ(opened.size(), 1);
    // Fully decoded, so tests compare the plain address and not its percent-encoded form.
    return opened.isEmpty() ? QString()
                            : QUrlQuery(opened.first()).queryItemValue("redirect_url", QUrl::FullyDecoded);
}
