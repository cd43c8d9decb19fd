#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Debian's stock plink, running on a pseudo-terminal as its standard input with its standard output
// and error on pipes, in a session of its own with no controlling terminal, so that its console
// prompts come through the pipes and it never reaches the terminal we were started from.
class StockPlink {
public:
    static constexpr const char* path = "/usr/bin/plink";

    ~StockPlink();

    // Starts it with the pseudo-terminal at the given size; the error text is empty on success.
    std::string start(const std::vector<std::string>& args, int columns, int rows);

    // Resizes the pseudo-terminal; stock plink passes the new size on when it gets SIGWINCH.
    void resize(int columns, int rows);

    void kill();
    // What a closed terminal does to its program; this one is no controlling terminal, so the
    // kernel would not send SIGHUP by itself.
    void hangUp();
    // Waits for the exit and returns the exit code (128 + signal for a killed process).
    int wait();

    pid_t pid() const { return m_pid; }
    int master() const { return m_master; }
    int out() const { return m_out; }
    int err() const { return m_err; }

    void closeMaster();
    void closeOut();
    void closeErr();

    // The terminal modes stock plink has set: a console prompt reads lines, a secret one without echo.
    bool readsSecretLine() const;

private:
    pid_t m_pid = -1;
    int m_master = -1;
    int m_out = -1;
    int m_err = -1;
};
