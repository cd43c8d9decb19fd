/*
 * Checks the account area of the home view in its two states: a login button, or a picture and
 * name with a menu behind them. A login goes from `loginStatus` to the test server, whose profile
 * route answers with the `profile` member, and the widget then rebuilds its row and menu from the
 * result. Tests therefore change `profile` before calling logIn(). Widgets are looked up by object
 * name, and waits are used where the change arrives through the event loop.
 */
#include "varnel/view/home/home_login_state.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/support/await_task.h"
#include "tests/support/fake_session.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/util/file_sys.h"
#include "varnel/widget/cv/normal_tooltip.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

using json = nlohmann::ordered_json;

// A square PNG of one colour, as the server sends a picture.
QString pngDataUrl(const QColor& colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save() needs a device already open for writing; the buffer writes straight into
    // `bytes`.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(bytes.toBase64());
}

class HomeLoginStateTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The reply is built from `profile` at each request, so a later login in the same test can
        // receive a different one.
        sessions.server.route("GET", "/admin/getUserProfile",
                              [this](const HubdeckRequest&) { return HubdeckReply::ok({{"userProfile", profile}}); });
        state = new HomeLoginState(services, window.get());
        state->move(600, 0);
        state->show();
    }

    // Logs in as the user with the server's profile, as a login does.
    void logIn(const QString& userId, const QString& name)
    {
        // The login is set first, then onLogin() is run to its end. The name label is awaited
        // separately because the row may appear later.
        loginStatus.setLogin(sessions.server.origin(), userId, name);
        awaitTask(loginStatus.onLogin(*sessions.web, sessions.fileSys));
        ASSERT_TRUE(waitUntil([&] { return find<QLabel>("accountName") != nullptr; }, 5000));
    }
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        // The row of an earlier state may linger hidden until the event loop deletes it.
        for (T* found : state->findChildren<T*>(name)) {
            // A widget counts as visible only when its ancestors are shown too, so this depends on
            // SetUp() showing both the window and the state widget.
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    // Does not look at visibility, unlike find(), so menu contents can be checked while the menu
    // is closed.
    QWidget* inMenu(const QString& name) const { return state->menu()->findChild<QWidget*>(name); }
    QString tooltip(const QWidget* widget) const
    {
        const NormalTooltip* tip = NormalTooltip::of(widget);
        // The marker text keeps a missing tooltip apart from one whose message is empty.
        return tip ? tip->message() : "(none)";
    }
    static QColor pictureAt(const QLabel* label, QPoint at) { return label->pixmap().toImage().pixelColor(at); }
    void openMenu()
    {
        find<QToolButton>("accountButton")->click();
        ASSERT_TRUE(waitUntil([&] { return state->menu()->isVisible(); }, 5000));
    }

    json profile = {{"avatar", ""},
                    {"user",
                     {{"email", "alice@example.com"},
                      {"phoneNumber", ""},
                      {"department", "NetOps"},
                      {"description", "on call"},
                      {"expireDate", ""}}}};
    HomeLoginState* state = nullptr;
};

} // namespace

TEST_F(HomeLoginStateTest, LoggedOutItIsALoginButtonThatOpensTheLoginPageWithTheSavedForm)
{
    // The button already exists by now, so the expected journal line proves that the saved address
    // and name are read at the click and not when the widget is built.
    sessions.config.setUrl("https://saved.example");
    sessions.config.setUsername("bob");
    auto* login = find<QPushButton>("loginButton");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->text(), "Login");
    login->click();
    EXPECT_EQ(journal, QStringList({"login page https://saved.example bob"}));
    loginPageDone();
    // The callback starts a coroutine whose effect may come later, hence the wait for the second
    // entry. Its context is the state widget, recognised by its object name.
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 2; }, 5000));
    EXPECT_EQ(journal.last(), "add new connection homeLoginState");
}

TEST_F(HomeLoginStateTest, NamesAreCutAndTheTooltipsHoldThemWhole)
{
    // The button keeps 15 characters and the menu 30, each followed by dots when something was
    // cut. The first name has exactly 15 and stays whole; the second has 16 and is cut on the
    // button only. The third has 37 and is cut in both, with its tags counted as ordinary
    // characters.
    const struct {
        const char* name;
        const char* onButton;
        const char* inMenu;
    } cases[] = {
        {"abcdefghijklmno", "abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmnop", "abcdefghijklmno...", "abcdefghijklmnop"},
        {"<b>x</b>-0123456789012345678901234567", "<b>x</b>-012345...", "<b>x</b>-012345678901234567890..."},
    };
    for (const auto& c : cases) {
        logIn("u-1", c.name);
        auto* name = find<QLabel>("accountName");
        EXPECT_EQ(name->text(), c.onButton);
        // QLabel by default guesses whether a text is rich text, which would turn the third name's
        // tags into bold type and hide them.
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        EXPECT_EQ(tooltip(find<QToolButton>("accountButton")), c.name);
        auto* inMenuName = qobject_cast<QLabel*>(inMenu("accountUserName"));
        EXPECT_EQ(inMenuName->text(), c.inMenu);
        EXPECT_TRUE(inMenuName->font().bold());
        EXPECT_EQ(tooltip(inMenu("accountUser")), c.name);
    }
}

TEST_F(HomeLoginStateTest, TheProfileShowsEachValueCutAndTheTooltipWhole)
{
    // One character over the limit of 100, so the label shows 100 letters and dots while the
    // tooltip keeps all 101.
    const QString longText(101, 'd');
    profile["user"]["description"] = longText.toStdString();
    logIn("u-1", "alice");
    QStringList lines;
    // The texts are gathered in child order and compared as a list, so the order of the lines is
    // checked along with their contents.
    for (const QLabel* label : inMenu("accountProfile")->findChildren<QLabel*>()) {
        lines.append(label->text());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    const QString server = sessions.server.origin();
    EXPECT_EQ(lines, QStringList({"Email: alice@example.com", "Phone Number: ", "Department: NetOps",
                                  "Description: " + QString(100, 'd') + "...", "Expired after: Unlimited",
                                  "Login Server: " + server}));
    EXPECT_EQ(tooltip(inMenu("accountProfile")),
              "Email: alice@example.com\nPhone Number: \nDepartment: NetOps\nDescription: " + longText +
                  "\nExpired after: Unlimited\nLogin Server: " + server);
}

TEST_F(HomeLoginStateTest, ThePictureIsTheAvatarAsACircleOrTheBlueUserIcon)
{
    logIn("u-plain", "alice");
    EXPECT_TRUE(sessions.log.contains("load avatar image"));
    auto* row = find<QLabel>("avatar");
    auto* inMenuPicture = qobject_cast<QLabel*>(inMenu("accountPicture"));
    EXPECT_EQ(row->size(), QSize(24, 24));
    EXPECT_EQ(inMenuPicture->size(), QSize(28, 28));
    // The icon's ring, in the kit's blue.
    EXPECT_EQ(pictureAt(row, {12, 2}).rgb(), WidgetSpec::primaryColor().rgb());
    EXPECT_EQ(pictureAt(inMenuPicture, {14, 3}).rgb(), WidgetSpec::primaryColor().rgb());

    profile["avatar"] = pngDataUrl(Qt::red).toStdString();
    logIn("u-pictured", "carol");
    ASSERT_TRUE(waitUntil([&] { return sessions.log.contains("refresh avatar image"); }, 5000));
    // The label is looked up again on each try because the row can be replaced while the picture
    // loads. A pointer taken before the second login may belong to the old row, so `row` is
    // fetched anew afterwards.
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>("avatar") && pictureAt(find<QLabel>("avatar"), {12, 12}) == Qt::red; },
                          5000));
    row = find<QLabel>("avatar");
    EXPECT_EQ(pictureAt(row, {0, 0}).alpha(), 0); // outside the circle
    EXPECT_EQ(pictureAt(qobject_cast<QLabel*>(inMenu("accountPicture")), {14, 14}), QColor(Qt::red));
}

TEST_F(HomeLoginStateTest, InfoRowsOnlyCloseTheMenuAndLogOutLeavesTheSessionsOpen)
{
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    // Marked live so that a disconnect caused by logging out would show at the end of the test.
    session.live = true;
    logIn("u-1", "alice");
    for (const char* row : {"accountUser", "accountProfile"}) {
        openMenu();
        // The click goes to the row widget itself, and the menu must close without logging out;
        // the checks after the loop confirm that no logout request was sent.
        QTest::mouseClick(inMenu(row), Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(waitUntil([&] { return !state->menu()->isVisible(); }, 5000)) << row;
    }
    EXPECT_TRUE(loginStatus.isLogin());
    EXPECT_EQ(logouts(), 0);

    // Set before the action runs, since the route reads it on arrival. Even with this refusal the
    // user ends up logged out locally: the error box is answered first, then the login button
    // returns.
    logoutReply = HubdeckReply::fail(5, "server busy");
    openMenu();
    QAction* logOut = state->menu()->findChild<QAction*>("accountLogOut");
    ASSERT_NE(logOut, nullptr);
    EXPECT_EQ(logOut->text(), "Log Out");
    logOut->trigger();
    EXPECT_EQ(answer(window.get(), "OK"), "Error: Failed to log out.\nserver busy");
    EXPECT_FALSE(loginStatus.isLogin());
    ASSERT_TRUE(waitUntil([&] { return find<QPushButton>("loginButton") != nullptr; }, 5000));
    EXPECT_EQ(logouts(), 1);
    // The session is checked from three sides: it is still in the manager, still live, and its
    // journal holds no disconnect.
    EXPECT_EQ(sessions.mgr->count(), 1);
    EXPECT_TRUE(session.live);
    EXPECT_FALSE(sessions.sessions.journal.contains("R1 disconnect"));
}
