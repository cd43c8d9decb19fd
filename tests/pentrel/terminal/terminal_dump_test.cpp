#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>

#include "tests/pentrel/pentrel_test_util.h"

namespace {

const QString dataDir = QStringLiteral(VARNEL_SOURCE_DIR "/tests/pentrel/terminal/data/");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList recordings()
{
    return QDir(dataDir).entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
}

TerminalDump::Options fullDump()
{
    TerminalDump::Options options;
    options.attributes = true;
    options.cursor = true;
    return options;
}

QString dumpOf(const QString& text, int splitAt)
{
    Terminal terminal([](int) {});
    terminal.resize(80, 24);
    if (splitAt < 0) {
        for (QChar c : text)
            terminal.write(QStringView(&c, 1));
    } else {
        terminal.write(QStringView(text).left(splitAt));
        terminal.write(QStringView(text).mid(splitAt));
    }
    return TerminalDump::dump(terminal, fullDump());
}

} // namespace

// Each recorded stream of a program or device session and the screen it must give, checked by eye
// when it was recorded.
TEST(TerminalDumpTest, RecordedStreamsGiveTheirGoldenScreens)
{
    ASSERT_GE(recordings().size(), 5);
    for (const QString& name : recordings()) {
        const QString text = QString::fromUtf8(readFile(dataDir + name));
        const QString expected = QString::fromUtf8(readFile(dataDir + QString(name).replace(".bin", ".txt")));
        EXPECT_EQ(dumpOf(text, 0), expected) << name.toStdString();
    }
}

TEST(TerminalDumpTest, EverySplitPointGivesTheScreenOfOneWrite)
{
    for (const QString& name : recordings()) {
        const QString text = QString::fromUtf8(readFile(dataDir + name));
        const QString whole = dumpOf(text, 0);
        for (int split = 1; split < text.size(); ++split) {
            const QString dump = dumpOf(text, split);
            ASSERT_EQ(dump, whole) << name.toStdString() << " split at " << split;
        }
        EXPECT_EQ(dumpOf(text, -1), whole) << name.toStdString() << " one character per write";
    }
}

TEST(TerminalDumpTest, TermdumpPrintsTheSameScreenForByteChunks)
{
    const QString name = QStringLiteral("device_show");
    QProcess termdump;
    termdump.start(QStringLiteral(VARNEL_BINARY_DIR "/tools/termdump/termdump"),
                   {"--cols", "80", "--rows", "24", "--chunk", "3", "--attrs", "--cursor", dataDir + name + ".bin"});
    ASSERT_TRUE(termdump.waitForFinished(30000));
    EXPECT_EQ(termdump.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(termdump.readAllStandardOutput()), QString::fromUtf8(readFile(dataDir + name + ".txt")));

    QProcess bad;
    bad.start(QStringLiteral(VARNEL_BINARY_DIR "/tools/termdump/termdump"), {"--cols", "0", dataDir + name + ".bin"});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 2);
}
