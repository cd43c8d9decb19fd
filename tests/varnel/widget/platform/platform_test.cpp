/*
 * Drives the desktop implementations of URL opening and file dialogs through real Qt objects, with
 * no browser started and no user at the dialogs. The URL test registers a catcher as the scheme's
 * handler and compares what arrives. The dialog tests start a task, find its dialog among the
 * window's children, close or destroy it, and only then await the task's answer.
 */
#include "varnel/widget/platform/platform.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>

#include "tests/support/await_task.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_probe.h"

// Receives what QDesktopServices hands the "https" scheme, so no browser starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public Q_SLOTS:
    void catchUrl(const QUrl& url) { urls.append(url); }
};

namespace {

class DesktopUrlOpenerTest : public UiTest {};

TEST_F(DesktopUrlOpenerTest, HandsTheAddressToTheDesktop)
{
    UrlCatcher catcher;
    // Qt calls the handler by slot name through the meta-object, so the string must match catchUrl
    // exactly.
    QDesktopServices::setUrlHandler("https", &catcher, "catchUrl");
    DesktopUrlOpener opener;
    EXPECT_TRUE(opener.open(QUrl("https://127.0.0.1/help?q=a%20b")));
    // Unset before the ASSERT, which may leave the test early while the catcher is about to be
    // destroyed.
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl("https://127.0.0.1/help?q=a%20b"));
}

class DesktopFileDialogsTest : public UiTest {
protected:
    // The open one: a closed dialog lingers until its deletion comes round.
    QFileDialog* dialog() const
    {
        for (QFileDialog* d : window->findChildren<QFileDialog*>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }
};

TEST_F(DesktopFileDialogsTest, AnswersTheChosenPathOrNone)
{
    TempDir dir;
    DesktopFileDialogs dialogs;
    auto saved = dialogs.saveFile(window.get(), "Save Session Log", dir.path(), "r1.log");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowModality(), Qt::WindowModal);
    // QFileDialog makes accept() protected; through QDialog it is public, and the virtual call
    // still reaches QFileDialog's version.
    static_cast<QDialog*>(dialog())->accept();
    EXPECT_EQ(awaitTask(std::move(saved)), dir.file("r1.log"));

    auto cancelled = dialogs.chooseFolder(window.get(), "Folder", dir.path());
    ASSERT_NE(dialog(), nullptr);
    dialog()->reject();
    EXPECT_EQ(awaitTask(std::move(cancelled)), std::nullopt);
}

TEST_F(DesktopFileDialogsTest, ADialogGoneWithItsWindowAnswersNone)
{
    TempDir dir;
    DesktopFileDialogs dialogs;
    auto opened = dialogs.openFile(window.get(), "Key", dir.path(), "*.pem");
    ASSERT_NE(dialog(), nullptr);
    // Destroys the dialog as the window's child, without accept or reject, and the waiting task
    // must still finish.
    window.reset();
    EXPECT_EQ(awaitTask(std::move(opened)), std::nullopt);
}

} // namespace

#include "platform_test.moc"
