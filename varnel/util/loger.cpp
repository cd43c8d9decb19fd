/*
 * Takes records from any thread and writes them from one place. log() stamps a record and puts it
 * into m_held before init() or into m_queue after it; init() opens the files, moves the held
 * records over and starts the thread, whose loop calls flush() to format and write them.
 * m_queueMutex guards the two lists and the flags and is held briefly, while m_writeMutex covers
 * the slow output and the file map.
 */
#include "varnel/util/loger.h"

#include <cstdio>
#include <ctime>

#include <QCoreApplication>

#include "varnel/util/log_file.h"

const LogLevel LogLevel::DEBUG{"DEBUG", 1};
const LogLevel LogLevel::INFO{"INFO", 2};
const LogLevel LogLevel::WARN{"WARN", 3};
const LogLevel LogLevel::ERROR{"ERROR", 4};

namespace {

constexpr int kConsoleWidth = 128;

struct FileRow {
    Logs channel;
    const char* file;
    const LogLevel* minimum;
};

// minimum is the lowest level that reaches the file, and LogFile carries it as maxLevel. Web's
// file therefore leaves out DEBUG records, which the console still shows.
const FileRow kFileRows[] = {
    {Logs::main, "/log/varnel.log", &LogLevel::DEBUG},
    {Logs::web, "/log/web.log", &LogLevel::INFO},
    {Logs::putty, "/log/putty.log", &LogLevel::DEBUG},
};

void print(std::FILE* stream, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // formatLine ends each line with a newline, but the cut to the console width in flush() can
    // take it off.
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void printToStdout(const QString& text)
{
    print(stdout, text);
}

void printToStderr(const QString& text)
{
    print(stderr, text);
}

} // namespace

QString logsName(Logs channel)
{
    switch (channel) {
    case Logs::main:
        return QStringLiteral("Logs.main");
    case Logs::web:
        return QStringLiteral("Logs.web");
    case Logs::putty:
        return QStringLiteral("Logs.putty");
    }
    return {};
}

Loger::Loger(Clock clock, qint64 pid, Console console, Console earlyConsole)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); }))
    , m_pid(pid ? pid : QCoreApplication::applicationPid())
    , m_console(console ? std::move(console) : Console(printToStdout))
    , m_earlyConsole(earlyConsole ? std::move(earlyConsole) : Console(printToStderr))
{
}

Loger::~Loger()
{
    {
        // The flag is set under the mutex so that the writer cannot test it, miss the notification
        // and then sleep for good.
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Without init() there is no thread to join, and the held records have been on the early
    // console already.
    if (m_writer.joinable())
        m_writer.join();
    flush();
}

void Loger::debug(Logs channel, const QString& text)
{
    log(channel, LogLevel::DEBUG, text);
}

void Loger::info(Logs channel, const QString& text)
{
    log(channel, LogLevel::INFO, text);
}

void Loger::warn(Logs channel, const QString& text)
{
    log(channel, LogLevel::WARN, text);
}

void Loger::error(Logs channel, const QString& text)
{
    log(channel, LogLevel::ERROR, text);
}

void Loger::log(Logs channel, const LogLevel& level, const QString& text)
{
    // The time is taken before the lock, so records of two threads may be queued in a slightly
    // different order than their times.
    LogItem item{channel, level, text, m_clock()};
    {
        std::lock_guard lock(m_queueMutex);
        if (m_ready) {
            m_queue.push_back(Queued{std::move(item), false});
            m_wake.notify_one();
            return;
        }
        // Held under the lock, so that the early console shows the records in the order they are kept.
        m_earlyConsole(formatLine(item, m_pid));
        m_held.push_back(std::move(item));
    }
}

void Loger::init(const QString& dataDir, int maxSizeMiB)
{
    // Logged while m_ready is still false, so on the first call it joins the held records and
    // reaches the file after them.
    info(Logs::main, "init log");
    const int maxSize = maxSizeMiB < 1 ? 1 : maxSizeMiB;
    {
        std::lock_guard lock(m_writeMutex);
        for (const FileRow& row : kFileRows) {
            auto file = std::make_unique<LogFile>(dataDir + row.file, *row.minimum, maxSize);
            // A channel whose folder cannot be made gets no entry, and flush() then shows its
            // records on the console only.
            if (file->createFile() && !m_files.count(row.channel))
                m_files.emplace(row.channel, std::move(file));
        }
    }
    {
        // The flag and the move share one lock; otherwise a new record could enter the queue ahead
        // of older held ones.
        std::lock_guard lock(m_queueMutex);
        m_ready = true;
        for (LogItem& item : m_held)
            m_queue.push_back(Queued{std::move(item), true});
        m_held.clear();
    }
    // Started last, with the queue already filled: the wait condition is true at once and needs no
    // notification.
    m_writer = std::thread([this] { writeLoop(); });
}

void Loger::writeLoop()
{
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Reached with an empty queue only when stopping, so records still waiting at shutdown are
        // written before the thread ends.
        if (m_queue.empty())
            return;
        // flush() locks m_queueMutex itself, and a std::mutex must not be locked twice by one
        // thread.
        lock.unlock();
        flush();
        lock.lock();
    }
}

void Loger::flush()
{
    // Held for the whole batch, so that a direct flush() and the writer thread cannot mix their
    // lines. A direct call also waits for a batch already being written.
    std::lock_guard writeLock(m_writeMutex);
    std::vector<Queued> entries;
    {
        std::lock_guard lock(m_queueMutex);
        // Swapping empties the queue in one step, and other threads can go on logging during the
        // output.
        entries.swap(m_queue);
    }
    for (const Queued& entry : entries) {
        const LogItem& item = entry.item;
        const QString line = formatLine(item, m_pid);
        if (!entry.shown)
            m_console(line.left(kConsoleWidth));
        const auto found = m_files.find(item.channel);
        if (found != m_files.end() && item.level.compareTo(found->second->maxLevel()) >= 0)
            found->second->writeLogs(line);
    }
}

QString Loger::formatLine(const LogItem& item, qint64 pid)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(item.time));
    std::tm local{};
    // localtime_r fills a local struct; localtime would share one buffer between the threads that
    // format lines.
    localtime_r(&seconds, &local);
    const auto micros = duration_cast<microseconds>(item.time.time_since_epoch()).count() % 1000;
    return QStringLiteral("%1-%2 %3:%4:%5 %6 [%7] [%8] %9\n")
        .arg(local.tm_mon + 1)
        .arg(local.tm_mday)
        .arg(local.tm_hour)
        .arg(local.tm_min)
        .arg(local.tm_sec)
        .arg(micros)
        .arg(QString::fromLatin1(item.level.name))
        .arg(pid)
        .arg(item.text);
}
