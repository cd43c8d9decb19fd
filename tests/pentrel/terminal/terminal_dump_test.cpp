/*
 * Replays recorded byte streams and compares the resulting screens with stored text dumps. The
 * same recordings are then cut at every byte position, because the way output is split into writes
 * must not change the result. The last test runs the termdump program as a separate process, on
 * files and on a pipe, and expects the same output as the stored dumps. A recording is a .bin
 * file, and its expected dump has the same name with .txt.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "tests/pentrel/pentrel_test_util.h"

namespace {

const QString dataDir = QStringLiteral(VARNEL_SOURCE_DIR "/tests/pentrel/terminal/data/");

// A file that cannot be opened reads as empty, so a missing dump shows up as a failed comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList recordings()
{
    return QDir(dataDir).entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
}

// Attributes and cursor are switched on so that a dump catches more than wrong text.
TerminalDump::Options fullDump()
{
    TerminalDump::Options options;
    options.attributes = true;
    options.cursor = true;
    return options;
}

QString dumpOf(const Terminal& terminal)
{
    return TerminalDump::dump(terminal, fullDump());
}

// Whether two terminals hold the same: every line's cells, the cursor and the buffer shown.
bool sameState(const Terminal& a, const Terminal& b)
{
    const LineList& x = a.buffer().lines();
    const LineList& y = b.buffer().lines();
    // The raw column is compared because it can equal the width while the cursor waits to wrap.
    if (x.size() != y.size() || a.isUsingAltBuffer() != b.isUsingAltBuffer()
        || a.buffer().rawCursorX() != b.buffer().rawCursorX() || a.buffer().cursorY() != b.buffer().cursorY())
        return false;
    for (int i = 0; i < x.size(); ++i) {
        if (x[i].cells() != y[i].cells())
            return false;
    }
    return true;
}

} // namespace

// Each recorded stream of a program or device session and the screen it must give, checked by eye
// and against a reference terminal when it was recorded.
TEST(TerminalDumpTest, RecordedStreamsGiveTheirGoldenScreens)
{
    // Without this check an empty data directory would let the loop pass with nothing compared.
    ASSERT_GE(recordings().size(), 7);
    for (const QString& name : recordings()) {
        const QByteArray bytes = readFile(dataDir + name);
        // The name is copied first because replace changes the string it is called on.
        const QString expected = QString::fromUtf8(readFile(dataDir + QString(name).replace(".bin", ".txt")));
        EXPECT_EQ(dumpOf(*terminalFed(80, 24, bytes, {})), expected) << name.toStdString();
    }
}

// The recordings hold Latin-1 bytes, stray bytes and characters cut by the chunks.
TEST(TerminalDumpTest, EveryByteSplitGivesTheScreenOfOneWrite)
{
    for (const QString& name : recordings()) {
        const QByteArray bytes = readFile(dataDir + name);
        const std::unique_ptr<Terminal> whole = terminalFed(80, 24, bytes, {});
        for (qsizetype split = 1; split < bytes.size(); ++split) {
            const std::unique_ptr<Terminal> cut = terminalFed(80, 24, bytes, {split});
            // The direct comparison runs for each split, and the text dumps are built only on a
            // difference, to show a readable one. If the dumps agree even so, the FAIL below still
            // reports it.
            if (!sameState(*cut, *whole)) {
                ASSERT_EQ(dumpOf(*cut), dumpOf(*whole)) << name.toStdString() << " split at " << split;
                FAIL() << name.toStdString() << " split at " << split << " differs in what a dump leaves out";
            }
        }
        // With one byte per write, a sequence or character is spread over many writes, not just
        // two.
        const std::unique_ptr<Terminal> bytewise = terminalFed(80, 24, bytes, everyByte(bytes.size()));
        EXPECT_TRUE(sameState(*bytewise, *whole)) << name.toStdString() << " one byte per write";
    }
}

TEST(TerminalDumpTest, TermdumpPrintsTheSameScreenForByteChunks)
{
    const QString termdumpPath = QStringLiteral(VARNEL_BINARY_DIR "/tools/termdump/termdump");
    for (const QString& name : {QStringLiteral("device_show"), QStringLiteral("device_menu")}) {
        // A chunk of 3 bytes cuts through sequences and characters, while 4096 takes far more at a
        // time.
        for (const char* chunk : {"3", "4096"}) {
            QProcess termdump;
            termdump.start(termdumpPath, {"--cols", "80", "--rows", "24", "--chunk", chunk, "--attrs", "--cursor",
                                          dataDir + name + ".bin"});
            // The wait also returns false when the program did not start or ran past 30 seconds,
            // so the test stops before reading its output.
            ASSERT_TRUE(termdump.waitForFinished(30000));
            EXPECT_EQ(termdump.exitCode(), 0);
            EXPECT_EQ(QString::fromUtf8(termdump.readAllStandardOutput()),
                      QString::fromUtf8(readFile(dataDir + name + ".txt")))
                << name.toStdString() << " in chunks of " << chunk;
        }
    }

    // From a pipe: a character cut by the chunk loses nothing after it.
    const QByteArray stream("caf\xc3\x1b[31mred\x1b[0m\r\n");
    QStringList dumps;
    // Four bytes end exactly after the \xc3 that opens a two-byte character. The ESC that follows
    // cannot complete it, so it becomes one replacement character in column 3 and the colour
    // sequence still applies to columns 4 to 6.
    for (const char* chunk : {"4", "4096"}) {
        QProcess termdump;
        termdump.start(termdumpPath, {"--cols", "20", "--rows", "3", "--chunk", chunk, "--attrs"});
        termdump.write(stream);
        // Closing the channel gives the program the end of its input.
        termdump.closeWriteChannel();
        ASSERT_TRUE(termdump.waitForFinished(30000));
        dumps << QString::fromUtf8(termdump.readAllStandardOutput());
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_TRUE(dumps[0].contains(QStringLiteral("caf\uFFFDred\n  @ 0-3 plain; 4-6 fg=red\n"))) << dumps[0].toStdString();

    QProcess bad;
    // Zero columns must be refused with exit code 2.
    bad.start(QStringLiteral(VARNEL_BINARY_DIR "/tools/termdump/termdump"), {"--cols", "0", dataDir + "device_show.bin"});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 2);
}
