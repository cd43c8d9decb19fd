#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Our plink driven over pipes as the client drives it: started in a session of its own, with a
// HOME of the test's (stock plink keeps its host-key cache there) and no SSH agent.
class PlinkProcess {
public:
    explicit PlinkProcess(const QString& home);
    ~PlinkProcess();

    // The environment of every plink and puttygen run of the tests.
    static QProcessEnvironment environment(const QString& home);

    void start(const QStringList& args);
    void send(const QByteArray& bytes);
    void closeInput();

    bool waitForOut(const QString& text, int timeoutMs = 10000);
    bool waitForErr(const QString& text, int timeoutMs = 10000);
    // The exit code, or -1 while it still runs after the time-out.
    int waitForExit(int timeoutMs = 10000);

    QString out() const { return QString::fromUtf8(m_out); }
    QString err() const { return QString::fromUtf8(m_err); }
    // Standard error as it was read, one entry per read.
    const QList<QByteArray>& errReads() const { return m_errReads; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
    QList<QByteArray> m_errReads;
};
