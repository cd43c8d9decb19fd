#pragma once

#include <QByteArray>
#include <QStringList>

#include <sys/types.h>

// A program on a pseudo-terminal of its own, as sshd and telnetd run the device simulator.
class PtySession {
public:
    PtySession(const QString& program, const QStringList& args, int columns = 80, int rows = 24);
    ~PtySession();

    void send(const QByteArray& bytes);
    void resize(int columns, int rows);

    // Reads until the output so far holds the text.
    bool waitFor(const QByteArray& text, int timeoutMs = 5000);
    // The exit code, or -1 while it runs after the time-out.
    int waitForExit(int timeoutMs = 5000);

    const QByteArray& output() const { return m_output; }
    // The output from the last text taken on; tests look at one answer at a time.
    QByteArray take();

private:
    void readAvailable(int timeoutMs);

    pid_t m_pid = -1;
    int m_master = -1;
    QByteArray m_output;
    qsizetype m_taken = 0;
};
