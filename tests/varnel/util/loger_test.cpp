/*
 * Checks the logger from the record to the file on disk. Records made before init() go to an early
 * console at once and are held; init() opens the files, writes the held records first and then its
 * own "init log" line. From then on the logger's own thread writes files and console, so a test
 * must call flush() or wait before it reads them. The last tests cover how a log file that has
 * grown too big is moved to a backup.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

#include <QFile>
#include <QFileInfo>

#include "tests/support/temp_dir.h"
#include "varnel/util/log_file.h"
#include "varnel/util/loger.h"

namespace {

LogTime localTime(int month, int day, int hour, int minute, int second, int micros)
{
    std::tm fields{};
    // tm counts years from 1900 and months from 0, so 124 is 2024 and March is 2.
    fields.tm_year = 124;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // With -1 mktime works out by itself whether daylight saving time applies. The fields are
    // taken as local time, so the expected log lines are the same in every time zone.
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields)) + std::chrono::microseconds(micros);
}

QStringList fileLines(const QString& path)
{
    QString text = QString::fromUtf8(TempDir::read(path));
    // Without this, the final line end would add an empty entry to the list. The check below does
    // the same for an empty file, since split() would give one empty line.
    if (text.endsWith('\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split('\n');
}

// Waits for pred() without running the event loop, so only another thread can make it hold.
bool holdsSoon(const std::function<bool()>& pred)
{
    // The steady clock is not moved when the system time is set, so the limit of 20 seconds holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class LogerTest : public ::testing::Test {
protected:
    // The logger gets a clock that the tests set by hand, the number shown in each line, and two
    // sinks. The console sink is called from the logger's thread and needs the mutex; the early
    // sink is filled on the thread that logs, before init() has opened the files.
    LogerTest()
        : m_log([this] { return m_now; }, 812,
                [this](const QString& line) {
                    std::lock_guard lock(m_consoleMutex);
                    m_console.append(line);
                    m_consoleThreads.append(std::this_thread::get_id());
                },
                [this](const QString& line) { m_early.append(line); })
    {
    }

    QString file(const char* name) const { return m_dir.path() + "/log/" + name; }

    TempDir m_dir;
    LogTime m_now = localTime(3, 5, 9, 7, 3, 123456);
    std::mutex m_consoleMutex;
    QStringList m_console;
    QList<std::thread::id> m_consoleThreads;
    QStringList m_early;
    // Declared last so that it is built after the members its callbacks use and destroyed before
    // them. Moved further up, its thread could call a sink whose list is already gone.
    Loger m_log;
};

TEST_F(LogerTest, LineFormat)
{
    m_log.init(m_dir.path(), 2);
    m_log.info(Logs::main, "init app");
    // The record logged before keeps 456 although the clock moves on before the flush, so the time
    // is taken when the record is made, not when it is written.
    m_now += std::chrono::microseconds(1);
    m_log.error(Logs::main, "two");
    m_log.flush();
    const QStringList lines = fileLines(file("varnel.log"));
    ASSERT_EQ(lines.size(), 3);
    // Date and time have no leading zeros. The 456 is the last three digits of the 123456
    // microseconds, not the milliseconds, so one microsecond more gives 457.
    EXPECT_EQ(lines[0], "3-5 9:7:3 456 [INFO] [812] init log");
    EXPECT_EQ(lines[1], "3-5 9:7:3 456 [INFO] [812] init app");
    EXPECT_EQ(lines[2], "3-5 9:7:3 457 [ERROR] [812] two");
}

// The held records keep their order within each file and come before "init log", although the file
// was opened after they were made.
TEST_F(LogerTest, HeldRecordsAreWrittenFirstInOrder)
{
    m_log.info(Logs::main, "first");
    m_log.warn(Logs::putty, "on putty");
    m_log.info(Logs::main, "second");
    m_log.init(m_dir.path(), 2);
    m_log.info(Logs::main, "after");
    ASSERT_TRUE(holdsSoon([&] { return fileLines(file("varnel.log")).size() == 4; }));
    const QStringList lines = fileLines(file("varnel.log"));
    EXPECT_TRUE(lines[0].endsWith("] first"));
    EXPECT_TRUE(lines[1].endsWith("] second"));
    EXPECT_TRUE(lines[2].endsWith("] init log"));
    EXPECT_TRUE(lines[3].endsWith("] after"));
    EXPECT_EQ(fileLines(file("putty.log")).size(), 1);
}

TEST_F(LogerTest, HeldRecordsAreShownWholeOnTheEarlyConsoleAtOnce)
{
    // More than 200 characters, so it would not fit the 128 that the normal console shows. The
    // early console must not cut it, as it may be the only place where a failed start is
    // explained.
    const QString reason = "zoned exception: cannot create folder /" + QString(200, 'd');
    m_log.info(Logs::main, "app start");
    m_log.error(Logs::main, reason);
    ASSERT_EQ(m_early.size(), 2);
    EXPECT_EQ(m_early[0], "3-5 9:7:3 456 [INFO] [812] app start\n");
    EXPECT_EQ(m_early[1], "3-5 9:7:3 456 [ERROR] [812] " + reason + "\n");

    // Once the log opens they reach the file, and the console does not show them a second time.
    m_log.init(m_dir.path(), 2);
    m_log.flush();
    EXPECT_EQ(fileLines(file("varnel.log")).size(), 3);
    EXPECT_TRUE(fileLines(file("varnel.log"))[1].endsWith(reason));
    // The third line is "init log", which still goes to the early console. The normal console
    // therefore stays empty until something is logged after init().
    EXPECT_EQ(m_early.size(), 3);
    EXPECT_TRUE(m_early.last().contains("init log"));
    EXPECT_TRUE(m_console.isEmpty());
}

TEST_F(LogerTest, RecordsAreWrittenByTheLoggersOwnThread)
{
    m_log.init(m_dir.path(), 2);
    m_log.info(Logs::main, "written elsewhere");
    // No flush and no event loop: only the logger's thread can write the line.
    ASSERT_TRUE(holdsSoon([&] { return fileLines(file("varnel.log")).size() == 2; }));
    std::lock_guard lock(m_consoleMutex);
    // One entry for "written elsewhere" alone, because "init log" was shown on the early console.
    ASSERT_EQ(m_consoleThreads.size(), 1);
    EXPECT_NE(m_consoleThreads[0], std::this_thread::get_id());
}

// web.log leaves out debug records while putty.log takes them. The console shows the web debug
// line all the same, so the level belongs to the file. The console line is cut to 128 characters
// in all, while the file keeps the full text.
TEST_F(LogerTest, LevelsPerFileAndConsoleCut)
{
    m_log.init(m_dir.path(), 2);
    m_log.debug(Logs::web, "web debug");
    m_log.info(Logs::web, "web info");
    m_log.debug(Logs::putty, "putty debug");
    const QString longText(300, 'x');
    m_log.info(Logs::main, longText);
    m_log.flush();

    EXPECT_EQ(fileLines(file("web.log")).size(), 1);
    EXPECT_TRUE(fileLines(file("web.log"))[0].endsWith("web info"));
    EXPECT_EQ(fileLines(file("putty.log")).size(), 1);
    EXPECT_TRUE(m_console.filter("web debug").size() == 1);
    EXPECT_EQ(m_console.last().size(), 128);
    EXPECT_TRUE(fileLines(file("varnel.log")).last().endsWith(longText));
}

TEST_F(LogerTest, FolderThatCannotBeMadeLeavesConsoleOnly)
{
    // A plain file already has the name that the log folder needs, so creating the folder fails.
    // The logger goes on with the console alone and leaves that file as it was.
    const QString blocker = m_dir.write("data/log", "a file where the folder should be");
    m_log.init(m_dir.path() + "/data", 2);
    m_log.info(Logs::main, "still printed");
    m_log.flush();
    EXPECT_EQ(m_console.filter("still printed").size(), 1);
    EXPECT_EQ(TempDir::read(blocker), "a file where the folder should be");
}

TEST_F(LogerTest, SafeFromManyThreads)
{
    m_log.init(m_dir.path(), 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 500; ++i)
                m_log.info(Logs::putty, QString("t%1 %2").arg(t).arg(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Four threads with 500 records each make 2000 lines; a lost record or two run together would
    // leave the count short.
    ASSERT_TRUE(holdsSoon([&] { return fileLines(file("putty.log")).size() == 2000; }));
}

// The size is checked at the first write and then at every tenth after it, so at writes 1 and 11.
// The file passes the limit of 1 MiB early on, yet writes 2 to 10 leave it and the old backup
// alone. Write 11 moves it over the old backup, and write 12 creates a new file that holds only
// its own line.
TEST(LogFileTest, RollsAtEleventhWriteAndStartsANewFile)
{
    TempDir dir;
    const QString path = dir.file("log/varnel.log");
    const QString backup = dir.file("log/varnel.bak.log");
    LogFile file(path, LogLevel::DEBUG, 1);
    ASSERT_TRUE(file.createFile());
    dir.write("log/varnel.bak.log", "old backup");

    file.writeLogs("line 1\n"); // checked: small, stays
    {
        // The block closes the file before the next write, so all the added bytes are on disk when
        // the size is checked.
        QFile grow(path);
        ASSERT_TRUE(grow.open(QIODevice::Append));
        grow.write(QByteArray(1024 * 1024 + 512 * 1024, 'z'));
    }
    for (int i = 2; i <= 10; ++i)
        file.writeLogs(QString("line %1\n").arg(i));
    EXPECT_EQ(TempDir::read(backup), "old backup");

    file.writeLogs("line 11\n");
    EXPECT_FALSE(QFile::exists(path));
    const qint64 backupSize = QFileInfo(backup).size();
    EXPECT_GT(backupSize, 1024 * 1024);

    file.writeLogs("line 12\n");
    EXPECT_EQ(TempDir::read(path), "line 12\n");
    EXPECT_EQ(QFileInfo(backup).size(), backupSize);
}

TEST(LogFileTest, MaxSizeBelowOneMeansOneMiB)
{
    // The first write ("init log") checks the size: a small file stays, one that reaches 1 MiB rolls.
    for (int configured : {0, -3}) {
        // The larger start size is 1048566 bytes, 10 short of 1 MiB, and the "init log" line takes
        // it past the limit. The small file must stay, so 0 and -3 may mean neither a limit of
        // nothing nor no limit at all.
        for (const qint64 prefill : {qint64(10), qint64(1024 * 1024 - 10)}) {
            TempDir dir;
            Loger log(Loger::Clock(), 1, [](const QString&) {}, [](const QString&) {});
            dir.write("log/varnel.log", QByteArray(prefill, 'z'));
            log.init(dir.path(), configured);
            log.flush();
            EXPECT_EQ(QFile::exists(dir.file("log/varnel.bak.log")), prefill > 10) << configured;
        }
    }
}

} // namespace
