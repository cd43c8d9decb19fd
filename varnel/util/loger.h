#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QString>

class LogFile;

// Log channels: one file each.
enum class Logs { main, web, putty };

// "Logs." followed by the member name.
QString logsName(Logs channel);

struct LogLevel {
    const char* name;
    int value;

    int compareTo(const LogLevel& other) const { return value - other.value; }

    static const LogLevel DEBUG;
    static const LogLevel INFO;
    static const LogLevel WARN;
    static const LogLevel ERROR;
};

using LogTime = std::chrono::system_clock::time_point;

struct LogItem {
    Logs channel;
    LogLevel level;
    QString text;
    LogTime time;
};

// The client's one logger. Records made before init() are held in memory, shown whole on the
// early console (standard error) at once, so that a start that fails before the log opens still
// says why, and written to the files, in order, when init() runs. After that the logger's own
// thread writes them to the files and the console shortly after the call that made them. Safe to
// call from any thread.
class Loger {
public:
    using Clock = std::function<LogTime()>;
    using Console = std::function<void(const QString& text)>;

    // clock, pid and the consoles may be replaced, for tests; the defaults are the system's
    // (standard output, and standard error for records made before init()).
    explicit Loger(Clock clock = {}, qint64 pid = 0, Console console = {}, Console earlyConsole = {});
    // Writes what still waits and ends the writing thread.
    ~Loger();
    Loger(const Loger&) = delete;
    Loger& operator=(const Loger&) = delete;

    void debug(Logs channel, const QString& text);
    void info(Logs channel, const QString& text);
    void warn(Logs channel, const QString& text);
    void error(Logs channel, const QString& text);
    void log(Logs channel, const LogLevel& level, const QString& text);

    // Opens the three log files below the data folder and starts writing.
    void init(const QString& dataDir, int maxSizeMiB);

    // Writes every record still waiting, on the calling thread, before it returns (used before
    // the process ends abruptly, and by tests).
    void flush();

    static QString formatLine(const LogItem& item, qint64 pid);

private:
    struct Queued {
        LogItem item;
        // Held records were shown on the early console when they were made.
        bool shown;
    };

    void writeLoop();

    Clock m_clock;
    qint64 m_pid;
    Console m_console;
    Console m_earlyConsole;

    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::vector<Queued> m_queue;
    std::vector<LogItem> m_held;
    bool m_ready = false;
    bool m_stopping = false;

    // Taken before m_queueMutex when both are held.
    std::mutex m_writeMutex;
    std::map<Logs, std::unique_ptr<LogFile>> m_files;
    std::thread m_writer;
};
