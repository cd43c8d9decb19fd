#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "size_command.h"
#include "stock_plink.h"

// Moves bytes between our standard streams and stock plink until it exits: input to its terminal
// (minus the size commands), its output and errors back unchanged, except that a password or
// pass-phrase prompt is announced with the marker in the same write as the prompt text.
class PlinkRelay {
public:
    PlinkRelay(StockPlink& plink, bool announcePrompts);

    // Input that arrived before stock plink ran (after the user name).
    void queueInput(std::string_view bytes);
    // Returns stock plink's exit code.
    int run();

private:
    using Clock = std::chrono::steady_clock;

    void readInput();
    void writeInput();
    void readTerminal();
    void readOutput();
    void readErrors();
    void flushHeldErrors();
    void forward(int fd, std::string_view bytes);

    StockPlink& m_plink;
    bool m_announcePrompts;
    SizeCommandFilter m_filter;
    std::string m_pendingInput;
    bool m_inputOpen = true;
    std::string m_heldErrors;
    Clock::time_point m_heldSince;
};

// Applies a size command: resizes stock plink's terminal (when it runs) and answers with the notice.
void applySizeCommand(StockPlink* plink, int columns, int rows);
