/*
 * Checks the private key dialog: which files it takes, what OK demands and which key comes back.
 * The file rules are tested on PrivateKeyPageState alone, without a window; the other tests go
 * through the dialog, where files answers the file chooser with a path set by the test. Aliases
 * are compared with the keys that mgr loaded from D1, so a record must be in the test data before
 * that load.
 */
#include "varnel/view/connection/private_key_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/support/temp_dir.h"
#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/widget/cv/cv_text_field.h"

namespace {

// The message is compared word for word, so its spelling here has to match the dialog's own text.
const QString kRefused = QStringLiteral(
    "Invalide file format.\nFiles with the following extensions are not allowed: .exe, .bat, .bin, .com, .dmg, .app, "
    ".inf, .ipa, .osx, .pif, .run, .wsh, .vb, .scr");

class PrivateKeyPageTest : public LoginMaterialFixture {
protected:
    void SetUp() override
    {
        LoginMaterialFixture::SetUp();
        data.domain("D1").privateKeys.push_back(HubdeckData::privateKey("K1", "Key one", "phrase-1"));
        // Set before the load below, because the edit test expects this file name in keyNameField.
        data.domain("D1").privateKeys.at(0)["keyName"] = "id_rsa";
        mgr = std::make_unique<NetworkSettingMgr>(*web);
        awaitTask(mgr->loadUserNetworkSetting("D1", "T1"));
    }

    void TearDown() override
    {
        // The window's going closes what is still open; the dialog's task then ends.
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        LoginMaterialFixture::TearDown();
    }

    void open(std::shared_ptr<const NsSshPrivateKey> given = nullptr)
    {
        // Decided while given still holds its pointer, as the next line moves it away.
        const QString title = given ? "Edit Private Key" : "New Private Key";
        task.emplace(PrivateKeyPage::ask(window.get(), std::move(given), {*mgr, files}));
        ASSERT_TRUE(waitForTop(title));
    }
    const PrivateKeyPageState& state() const { return find<PrivateKeyPage>("privateKeyPage")->state(); }
    std::optional<PrivateKeyPage::Result> finish(const QString& button)
    {
        UiProbe::clickButton(top(), button);
        return resultOf(*task);
    }
    void browse(const QString& path)
    {
        // The path must be in place before the click, since the chooser's answer is taken from it.
        // This returns before the file's outcome is known, so callers wait for the name field or
        // answer an error box.
        files.path = path;
        ASSERT_TRUE(UiProbe::clickButton(top(), "Browser..."));
    }

    TempDir dir;
    std::unique_ptr<NetworkSettingMgr> mgr;
    std::optional<QCoro::Task<std::optional<PrivateKeyPage::Result>>> task;
};

TEST_F(PrivateKeyPageTest, KeyFilesAreRefusedByExtensionSizeAndEncoding)
{
    // The largest size that is taken, 1,048,576 bytes. One byte more gives the size error.
    const QByteArray limit(1024 * 1024, 'k');
    struct Case {
        QString name;
        QByteArray bytes;
        QString error; // empty: taken
    };
    const QString unreadable = "cann't open selected Private Key file.\n Error: ";
    // The extension is what follows the last dot, so backup.tar.bin counts as .bin. Case matters,
    // so id_rsa.EXE is taken, and the leading dot of .bin begins a name, not an extension. In the
    // last row the byte e9 opens a UTF-8 sequence that is not completed, so the text is refused.
    const QList<Case> cases = {
        {"key.exe", "x", kRefused},
        {"backup.tar.bin", "x", kRefused},
        {"id_rsa", "rsa text", ""},
        {"id_rsa.EXE", "upper case", ""},
        {".bin", "a dot file has no extension", ""},
        {"exact", limit, ""},
        {"over", limit + "k", "The file size can't exceed 1.0 MB."},
        {"latin1", "caf\xe9", unreadable + "The file is not UTF-8 text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A fresh state for each case, with a name planted in it. A refused file must leave that
        // name and the empty content as they were.
        PrivateKeyPageState state(nullptr);
        state.key.keyName = "before";
        const std::optional<QString> error = state.selectFile(dir.write(c.name, c.bytes));
        if (c.error.isEmpty()) {
            EXPECT_FALSE(error);
            EXPECT_EQ(state.key.keyName, c.name);
            EXPECT_EQ(state.key.keyContent.toUtf8(), c.bytes);
        } else {
            // If a file is taken against expectation, the failure reads "<taken>" and no empty
            // optional is accessed.
            EXPECT_EQ(error.value_or("<taken>"), c.error);
            EXPECT_EQ(state.key.keyName, "before");
            EXPECT_TRUE(state.key.keyContent.isEmpty());
        }
    }
    PrivateKeyPageState state(nullptr);
    // Just the fixed start of the message is compared, not the reason that follows it.
    EXPECT_TRUE(state.selectFile(dir.file("missing")).value_or("").startsWith(unreadable));
}

TEST_F(PrivateKeyPageTest, BrowsingShowsTheFileAndASecondOneReplacesIt)
{
    open();
    EXPECT_EQ(find<CVTextField>("passPhraseField")->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<CVTextField>("confirmPassPhraseField")->lineEdit()->echoMode(), QLineEdit::Password);
    browse(dir.write("first_key", "first"));
    ASSERT_TRUE(waitUntil([this] { return fieldText("keyNameField") == "first_key"; }));
    browse(dir.write("tool.exe", "x"));
    answer("Error", kRefused);
    EXPECT_EQ(fieldText("keyNameField"), "first_key");
    // The field shows the file name without its directory, so sub/second_key reads second_key.
    browse(dir.write("sub/second_key", "second"));
    ASSERT_TRUE(waitUntil([this] { return fieldText("keyNameField") == "second_key"; }));
    EXPECT_EQ(state().key.keyContent, "second");
    // A cancelled file dialog changes nothing.
    files.path.reset();
    // An empty path means that the chooser was cancelled. There is no change to wait for, so
    // pending events are run once before the field is compared.
    ASSERT_TRUE(UiProbe::clickButton(top(), "Browser..."));
    QCoreApplication::processEvents();
    EXPECT_EQ(fieldText("keyNameField"), "second_key");

    type("aliasField", "Mine");
    type("passPhraseField", "pp");
    type("confirmPassPhraseField", "pp");
    const auto result = finish("OK");
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)->alias, "Mine");
    EXPECT_EQ((*result)->keyName, "second_key");
    EXPECT_EQ((*result)->keyContent, "second");
    EXPECT_EQ((*result)->passwordPhrase, "pp");
    EXPECT_TRUE((*result)->ID.isEmpty());
}

TEST_F(PrivateKeyPageTest, ChecksRunInOrder)
{
    struct Case {
        QString alias;
        bool file;
        QString phrase;
        QString confirm;
        QString message; // empty: the dialog closes with the key
    };
    // The first row has unequal phrases, an empty alias and no file, and the phrase message wins.
    // Rows two and three have no file either, so the alias is checked before the file. The name
    // "key one" differs from the stored "Key one" in case alone and is accepted.
    const QList<Case> cases = {
        {"", false, "a", "b", "Password is not match!"},
        {"", false, "", "", "Alias is required."},
        {"a:b", false, "", "", "Alias should not contain any char of \\/:*?\"<>|"},
        {"Mine", false, "", "", "Private key is required."},
        {"Key one", true, "", "", "The private key already exists."},
        {"key one", true, "", "", ""},
        {"Mine", true, "", "", ""},
    };
    const QString keyFile = dir.write("id_rsa", "text");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias.toStdString());
        open();
        type("aliasField", c.alias);
        type("passPhraseField", c.phrase);
        type("confirmPassPhraseField", c.confirm);
        if (c.file) {
            browse(keyFile);
            ASSERT_TRUE(waitUntil([this] { return fieldText("keyNameField") == "id_rsa"; }));
        }
        UiProbe::clickButton(top(), "OK");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(resultOf(*task));
            continue;
        }
        answer("Warning", c.message);
        // A warning leaves the dialog open, so it is cancelled to end its task before the next
        // open() replaces that task.
        EXPECT_FALSE(finish("Cancel"));
    }
}

TEST_F(PrivateKeyPageTest, EditingKeepsTheAliasAndPassesUnchanged)
{
    const auto stored = mgr->setting().privateKeys.at(0);
    open(stored);
    EXPECT_FALSE(find<CVTextField>("aliasField")->lineEdit()->isEnabled());
    EXPECT_EQ(fieldText("keyNameField"), "id_rsa");
    // The confirm field is filled from the stored phrase as well, so an untouched edit passes the
    // comparison of the two. The alias already exists in the manager, but for an edit that is no
    // duplicate.
    EXPECT_EQ(fieldText("confirmPassPhraseField"), "phrase-1");
    const auto result = finish("OK");
    ASSERT_TRUE(result);
    // The caller gets another object than the one the manager holds.
    EXPECT_NE(result->get(), stored.get());
    EXPECT_EQ((*result)->ID, "K1");
    EXPECT_EQ((*result)->passwordPhrase, "phrase-1");
}

} // namespace
