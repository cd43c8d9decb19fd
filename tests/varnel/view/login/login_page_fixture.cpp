/*
 * Sets up what a login page needs to run in a test and offers the steps to work it. SetUp wires
 * the web client, login status and IPC objects; serve() then starts the local servers, form()
 * fills a model and open() shows the page. A test that needs a server calls serve() before form()
 * and requests(), which read from it. The remaining helpers act on the window as a user would, or
 * gather what the page left behind.
 */
#include "tests/varnel/view/login/login_page_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

#include "tests/support/wait_until.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/dialog_entry.h"

void LoginPageFixture::SetUp()
{
    UiTest::SetUp();
    // With the license agreed, login tests are not held up by the agreement dialog.
    core.writeConfig("[generic]\r\nlicense.agreed=1\r\n");
    web = std::make_unique<WebClient>(core.config, log.log(), core.fileSys);
    web->setUrlOpener([this](const QUrl& url) { return platform.urlOpener->open(url); });
    status = std::make_unique<LoginStatus>(log.log());
    services = std::make_shared<LoginServices>(LoginServices{
        *web, core.config, log.log(), core.fileSys, *status, [](const QString&) { return true; },
        [this]() -> QCoro::Task<> {
            // Counted so that open()'s callback can tell whether this step ran before the page
            // reported that it was done.
            ++appLogins;
            co_return;
        }});
    mainChannel = std::make_unique<MainChannel>(log.log(), core.fileSys, messenger,
                                                MainChannel::OwnServer{[] { return IpcPeer(); },
                                                                       [](QString) -> QCoro::Task<> { co_return; }});
    // Takes the channel built just above. The user id is asked for at each call, so a login made
    // later is seen.
    ipc = std::make_unique<IpcServer>(log.log(), core.fileSys, [this] { return status->userId(); }, *mainChannel,
                                      [](QStringList) -> QCoro::Task<bool> { co_return false; });
}

void LoginPageFixture::TearDown()
{
    // A page left open may still be finishing its start refresh; it goes with the window, before
    // what it talks to.
    if (page())
        waitUntil([] { return false; }, 1000);
    UiTest::TearDown();
    // These go only after the window. The hub is built on the server and so is released before it;
    // pointers that serve() never filled are null, and resetting them does nothing.
    ipc.reset();
    web.reset();
    hub.reset();
    server.reset();
    site.reset();
}

void LoginPageFixture::serve(HubdeckServer::Scheme scheme)
{
    server = std::make_unique<HubdeckServer>(scheme);
    hub = std::make_unique<HubdeckLogin>(*server);
    ASSERT_TRUE(server->start());
    site = std::make_unique<HubdeckServer>();
    HubdeckLogin::serveCompatibility(*site, {QStringLiteral("1.0.0")});
    ASSERT_TRUE(site->start());
    // Appending keeps the settings already in the file. The leading line break puts the section
    // header on a line of its own even if the text before it does not end with one.
    QFile ini(core.fileSys.getConfigFile());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\r\n[url]\r\nwebsite.compatibility=" + site->origin().toUtf8() + "\r\n");
    // Closing writes out the buffered text, which reload() would otherwise miss.
    ini.close();
    core.config.reload();
}

// The address is taken at the time of the call and stays empty when no server has been started.
LoginModel LoginPageFixture::form(const QString& userName, const QString& password) const
{
    LoginModel model(services);
    model.serverUrl = server ? server->origin() : QString();
    model.userName = userName;
    model.password = password;
    return model;
}

LoginPage* LoginPageFixture::open(LoginModel model)
{
    LoginPage::open(window.get(), {core.config, log.log(), *web, *ipc, *platform.urlOpener, *platform.processExit},
                    std::move(model), [this] {
                        ++done;
                        // Taken inside the callback, because a login that finished only after the
                        // page reported done would look the same later on.
                        loggedInAtDone = status->isLogin() && appLogins > 0;
                    });
    // A page that does not appear fails the test here, and the caller gets null.
    EXPECT_TRUE(waitUntil([this] { return page() != nullptr; }, kWait));
    return page();
}

LoginPage* LoginPageFixture::page() const
{
    return UiProbe::find<LoginPage>(window.get(), QStringLiteral("loginPage"));
}

void LoginPageFixture::type(const QString& field, const QString& text)
{
    auto* edit = UiProbe::find<CVTextField>(window.get(), field);
    ASSERT_NE(edit, nullptr) << field.toStdString();
    // As the user empties it: the field's change callbacks run for edits only.
    edit->lineEdit()->selectAll();
    QTest::keyClick(edit->lineEdit(), Qt::Key_Backspace);
    UiProbe::typeInto(edit->lineEdit(), text);
}

void LoginPageFixture::press(const QString& caption)
{
    // The button may appear only after a reply or a closing dialog, so it is waited for before the
    // click.
    ASSERT_TRUE(waitUntil([&] { return UiProbe::button(window.get(), caption) != nullptr; }, kWait))
        << caption.toStdString();
    ASSERT_TRUE(UiProbe::clickButton(window.get(), caption)) << caption.toStdString();
}

QString LoginPageFixture::answer(const QString& button)
{
    // A dialog without a title does not count as the box to answer, so one that is already open is
    // not taken for the question still to come.
    const auto framed = [this] {
        const DialogEntry* top = UiProbe::topDialog(window.get());
        return top && !UiProbe::dialogTitle(top).isEmpty();
    };
    // The returned text makes the caller's comparison fail with a readable message.
    if (!waitUntil(framed, kWait))
        return QStringLiteral("no box");
    const QString shown = UiProbe::answer(window.get(), button, kWait);
    // Lets tests compare plain wording: "<b>Wrong</b> name" comes back as "Wrong name", while text
    // without markup is returned untouched.
    return Qt::mightBeRichText(shown) ? QTextDocumentFragment::fromHtml(shown).toPlainText() : shown;
}

bool LoginPageFixture::waitClosed()
{
    // Both must hold: the page no longer counts as open, and its widget is gone from the window.
    return waitUntil([this] { return !LoginPage::isOpen() && page() == nullptr; }, kWait);
}

int LoginPageFixture::requests(const QString& apiPath) const
{
    return static_cast<int>(server->requestsTo(hub->apiPath(apiPath)).size());
}

// Joins the log and the contents of all readable files under both data folders into one string, so
// that a test can search it for text that must or must not have been written.
QString LoginPageFixture::everythingWritten()
{
    // Lines the log still holds back have to be written before the folders are read.
    core.log.flush();
    QString all = log.text();
    for (const QString& folder : {core.fileSys.publicDataDir(), core.fileSys.userDataDir()}) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll());
        }
    }
    return all;
}
