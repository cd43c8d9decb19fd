#include <gtest/gtest.h>

#include <QStringList>

#include "pentrel/terminal/terminal.h"
#include "varnel/autologin/terminal_text_cache.h"

namespace {

class TerminalTextCacheTest : public ::testing::Test {
protected:
    TerminalTextCacheTest() : terminal([this](int dropped) { droppedLines += dropped; }) { terminal.resize(20, 5); }

    // The lines offered by one scan, in order; the input acts on lines that hold the needle.
    QStringList scan(const QString& actsOn = "\x01")
    {
        QStringList fed;
        cache.feedChangedLines(terminal, droppedLines, [&](const QString& line) {
            fed.append(line.trimmed());
            return line.contains(actsOn);
        });
        return fed;
    }

    Terminal terminal;
    qint64 droppedLines = 0;
    TerminalTextCache cache;
};

TEST_F(TerminalTextCacheTest, FeedsChangedLinesBottomUpOnce)
{
    terminal.write(u"Connecting to R1\r\nUsername: ");
    EXPECT_EQ(scan(), QStringList{"Username:"});
    EXPECT_EQ(scan(), QStringList{});
    terminal.write(u"admin\r\nPassword: ");
    EXPECT_EQ(scan(), (QStringList{"Password:", "Username: admin"}));
    terminal.write(u"\r\nR1>\r\nR1>");
    // The scan stops at the line that acted; the lines above it wait for the next output.
    EXPECT_EQ(scan("R1>"), QStringList{"R1>"});
    EXPECT_EQ(scan("R1>"), QStringList{"R1>"});
    EXPECT_EQ(scan("R1>"), QStringList{});
}

TEST_F(TerminalTextCacheTest, LineZeroIsNeverFedAndOnlyTheLastFiftyAreExamined)
{
    terminal.write(u"Username: ");
    EXPECT_EQ(scan(), QStringList{});
    for (int i = 1; i < 200; ++i)
        terminal.write(QString("\r\nline %1").arg(i));
    const QStringList fed = scan();
    ASSERT_EQ(fed.size(), 50);
    EXPECT_EQ(fed.first(), "line 199");
    EXPECT_EQ(fed.last(), "line 150");
}

TEST_F(TerminalTextCacheTest, AbsoluteLinesSurviveLinesDroppedFromTheTop)
{
    TerminalOptions options;
    options.maxLines = 10;
    Terminal limited([this](int dropped) { droppedLines += dropped; }, options);
    limited.resize(20, 5);
    for (int i = 0; i < 8; ++i)
        limited.write(QString("line %1\r\n").arg(i));
    limited.write(u"R1>");
    cache.feedChangedLines(limited, droppedLines, [](const QString&) { return false; });
    for (int i = 0; i < 5; ++i)
        limited.write(u"\r\n");
    ASSERT_GT(droppedLines, 0);
    QStringList fed;
    cache.feedChangedLines(limited, droppedLines, [&](const QString& line) {
        fed.append(line.trimmed());
        return false;
    });
    EXPECT_EQ(fed, (QStringList{"", "", "", "", ""}));
}

TEST_F(TerminalTextCacheTest, BaseMovesWhenLinesRunFarAhead)
{
    cache.ensureIndexValide(10);
    EXPECT_EQ(cache.cachedLines.size(), 11u);
    cache.store(3, "three");
    cache.ensureIndexValide(100);
    EXPECT_EQ(cache.cachedLines.size(), 101u);
    EXPECT_EQ(cache.cachedText(3), "three");
    cache.ensureIndexValide(300);
    EXPECT_EQ(cache.baseIndex, 250);
    EXPECT_EQ(cache.cachedLines.size(), 51u);
    EXPECT_EQ(cache.cachedText(3), std::nullopt);
    cache.ensureIndexValide(3);
    EXPECT_EQ(cache.baseIndex, 250);
    cache.resetBaseIndex(100);
    EXPECT_EQ(cache.baseIndex, 250);
    cache.resetBaseIndex(1000);
    EXPECT_TRUE(cache.cachedLines.empty());
    EXPECT_EQ(cache.baseIndex, 1000);
}

} // namespace
