/*
 * Takes over echo and line editing from the terminal driver for as long as the object lives, and
 * puts the saved settings back at its end. Lines and keys are both read byte by byte from one
 * source, with no buffer in between, so the two kinds of read can be mixed without losing input.
 * They share a flag that remembers across calls whether the last byte was a CR.
 */
#include "terminal_io.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/ioctl.h>
#include <unistd.h>

TerminalIo::TerminalIo()
{
    // This fails when standard input is not a terminal, such as a pipe; the settings are then
    // neither changed nor restored.
    m_isTerminal = ::tcgetattr(STDIN_FILENO, &m_saved) == 0;
    if (!m_isTerminal)
        return;
    termios raw = m_saved;
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    // With ICRNL off a CR arrives as a CR, which the m_afterCr logic depends on.
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    raw.c_oflag &= ~ONLCR; // our lines end in "\r\n" already
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

TerminalIo::~TerminalIo()
{
    if (m_isTerminal)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
}

void TerminalIo::write(std::string_view text)
{
    while (!text.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::exit(0); // the session is gone
        // A write may take only part of the text; the rest goes out in the next round.
        text.remove_prefix(static_cast<size_t>(n));
    }
}

std::optional<char> TerminalIo::next()
{
    char c = 0;
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR)
            continue;
        // A read error is treated like the end of input.
        return std::nullopt;
    }
}

std::optional<std::string> TerminalIo::readLine(bool echo)
{
    constexpr size_t maxLine = 4096;
    std::string line;
    for (;;) {
        auto c = next();
        if (!c)
            return std::nullopt;
        // CR LF and CR NUL (Telnet) end a line once.
        if (m_afterCr && (*c == '\n' || *c == '\0')) {
            // A line is returned at its CR without waiting for an LF, so the LF is dropped here,
            // in the next call. Clearing the flag lets a second LF count: "a\r\n\n" gives "a" and
            // then an empty line.
            m_afterCr = false;
            continue;
        }
        m_afterCr = *c == '\r';
        if (*c == '\r' || *c == '\n') {
            write("\r\n");
            return line;
        }
        if (*c == '\x7f' || *c == '\b') {
            if (!line.empty()) {
                line.pop_back();
                if (echo)
                    write("\b \b");
            }
        } else if (static_cast<unsigned char>(*c) >= ' ' && line.size() < maxLine) {
            // The unsigned cast lets bytes from 0x80 up, as in UTF-8, through where char is
            // signed. Other control bytes, and those beyond maxLine, are dropped without echo.
            line += *c;
            if (echo)
                write(std::string_view(&*c, 1));
        }
    }
}

std::optional<char> TerminalIo::readKey()
{
    auto c = next();
    if (m_afterCr && c && (*c == '\n' || *c == '\0'))
        c = next();
    // Set again from the key returned, so an LF after a CR key is skipped by whichever read comes
    // next.
    m_afterCr = c && *c == '\r';
    return c;
}

void TerminalIo::pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int TerminalIo::columns() const
{
    winsize ws{};
    return ::ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) == 0 ? ws.ws_col : 0;
}

int TerminalIo::rows() const
{
    winsize ws{};
    return ::ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) == 0 ? ws.ws_row : 0;
}
