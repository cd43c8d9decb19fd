#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <termios.h>

// The device's side of its terminal: raw input with its own echo and line editing, as a router
// CLI does, and "\r\n" line ends written by the device itself.
class TerminalIo {
public:
    TerminalIo();
    ~TerminalIo();

    // One write per call, so a prompt reaches the reader in one piece.
    void write(std::string_view text);
    // A line up to CR or LF, echoed unless secret; none at the end of input.
    std::optional<std::string> readLine(bool echo = true);
    // One key; none at the end of input.
    std::optional<char> readKey();
    void pause(int milliseconds);

    int columns() const;
    int rows() const;

private:
    std::optional<char> next();

    bool m_isTerminal = false;
    termios m_saved{};
    bool m_afterCr = false;
};
