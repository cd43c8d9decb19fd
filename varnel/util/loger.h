#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QObject>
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

// The client's one logger. Records made before init() are held in memory and written, in order,
// when it runs; after that they are written on the logger's thread shortly after the call that
// made them. Safe to call from any thread.
class Loger : public QObject {
public:
    using Clock = std::function<LogTime()>;
    using Console = std::function<void(const QString& text)>;

    // clock, pid and console may be replaced, for tests; the defaults are the system's.
    explicit Loger(Clock clock = {}, qint64 pid = 0, Console console = {});
    ~Loger() override;

    void debug(Logs channel, const QString& text);
    void info(Logs channel, const QString& text);
    void warn(Logs channel, const QString& text);
    void error(Logs channel, const QString& text);
    void log(Logs channel, const LogLevel& level, const QString& text);

    // Opens the three log files below the data folder and starts writing.
    void init(const QString& dataDir, int maxSizeMiB);

    // Writes every record still waiting now (used before the process ends abruptly).
    void flush();

    static QString formatLine(const LogItem& item, qint64 pid);

private:
    void scheduleDrain();

    Clock m_clock;
    qint64 m_pid;
    Console m_console;

    std::mutex m_queueMutex;
    std::vector<LogItem> m_queue;
    std::vector<LogItem> m_held;
    bool m_ready = false;
    bool m_drainPending = false;

    std::mutex m_writeMutex;
    std::map<Logs, std::unique_ptr<LogFile>> m_files;
};
