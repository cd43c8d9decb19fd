#pragma once

class Terminal;
class TerminalScrollController;

// Scrolls one session's terminal view so that a line of its buffer is shown.
class PentrelController {
public:
    PentrelController(TerminalScrollController& scrollController, Terminal& terminal)
        : m_scrollController(scrollController), m_terminal(terminal)
    {
    }

    TerminalScrollController& scrollController() const { return m_scrollController; }
    Terminal& terminal() const { return m_terminal; }

    void scrollToLine(int line);
    // Scrolls only when the line lies outside the shown rows, and then centres it.
    void ensureVisible(int line);

private:
    TerminalScrollController& m_scrollController;
    Terminal& m_terminal;
};
