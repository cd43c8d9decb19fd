/*
 * Checks PuttyGen with the real puttygen program and once with a fake one. The fixture makes an
 * OpenSSH key in its own folder, hands its text to saveKeyFile and inspects the file that comes
 * back. Results land in the services' temporary folder, which TearDown empties so that the file
 * counts of the next test start from zero.
 */
#include "varnel/putty/putty_gen.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>

#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/fake_bin.h"
#include "varnel/util/file_sys.h"

namespace {

class PuttyGenTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        temp = core.fileSys.getTempDir();
    }

    void TearDown() override
    {
        // entryList gives bare names, so temp has to end in a slash for this joining to hit the
        // files.
        for (const QString& name : QDir(temp).entryList(QDir::Files))
            QFile::remove(temp + name);
    }

    // An OpenSSH private key made by the real puttygen, with the pass phrase when one is given.
    QString makeKey(const QString& passPhrase = {})
    {
        const QString key = keys.file("key");
        // One test calls this twice with the same name; without the removal a failed second run
        // would hand back the first key.
        QFile::remove(key);
        // An empty pass phrase makes an empty file, which leaves the key unencrypted.
        const QString passFile = keys.write("pp", passPhrase.toUtf8());
        QProcess puttygen;
        puttygen.setStandardInputFile(QProcess::nullDevice());
        puttygen.start("/usr/bin/puttygen", {"-q", "-t", "ed25519", "-O", "private-openssh", "-o", key, "--new-passphrase", passFile});
        EXPECT_TRUE(puttygen.waitForFinished(10000));
        EXPECT_EQ(puttygen.exitCode(), 0);
        return QString::fromUtf8(TempDir::read(key));
    }

    QStringList tempFiles() const { return QDir(temp).entryList(QDir::Files); }

    TempDir keys;
    QString temp;
};

TEST_F(PuttyGenTest, ConvertsAKeyIntoAnOwnerOnlyKeyFileAndDropsTheText)
{
    for (const QString passPhrase : {"", "secret words"}) {
        PuttyGen puttyGen(core.fileSys);
        const QString path = QCoro::waitFor(puttyGen.saveKeyFile(makeKey(passPhrase), passPhrase));
        ASSERT_TRUE(path.startsWith(temp));
        EXPECT_TRUE(TempDir::read(path).startsWith("PuTTY-User-Key-File-3: ssh-ed25519"));
        EXPECT_EQ(TempDir::read(path).contains("Encryption: none"), passPhrase.isEmpty());
        EXPECT_EQ(fileMode(path), 0600);
        EXPECT_EQ(tempFiles(), QStringList{QFileInfo(path).fileName()});
        QFile::remove(path);
    }
}

TEST_F(PuttyGenTest, WrongPassPhraseHandsOnTheKeyText)
{
    const QString keyText = makeKey("right");
    PuttyGen puttyGen(core.fileSys);
    // The key cannot be decrypted with this phrase, so the unconverted text is expected in the
    // file, still with owner-only rights.
    const QString path = QCoro::waitFor(puttyGen.saveKeyFile(keyText, "wrong"));
    EXPECT_EQ(QString::fromUtf8(TempDir::read(path)), keyText);
    EXPECT_EQ(fileMode(path), 0600);
    EXPECT_EQ(tempFiles().size(), 1);
}

TEST_F(PuttyGenTest, QuestionSplitOverTwoChunksIsAnsweredOnce)
{
    FakeBin bin;
    bin.install("fake_puttygen", "puttygen");
    // Shows that the lookup finds the fake; otherwise the conversion below would run another
    // puttygen.
    EXPECT_EQ(PuttyGen::puttyGenPath(), FileSys::getBinDir() + "puttygen");
    PuttyGen puttyGen(core.fileSys);
    const QString path = QCoro::waitFor(puttyGen.saveKeyFile("key text", ""));
    EXPECT_EQ(TempDir::read(path), "converted\n");
    // no pass phrase: a line feed alone
    EXPECT_EQ(TempDir::read(bin.file("answers")), "\n");
}

} // namespace
