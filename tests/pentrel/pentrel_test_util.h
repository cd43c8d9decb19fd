#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "pentrel/terminal/terminal.h"
#include "pentrel/utli/terminal_dump.h"
#include "pentrel/utli/utf8_decoder.h"

// A terminal of a given size that records its dropped-line reports and its replies.
struct TestTerminal {
    std::vector<int> drops;
    QStringList input;
    std::unique_ptr<Terminal> terminal;

    explicit TestTerminal(int cols = 80, int rows = 25, TerminalOptions options = {})
    {
        options.onInput = [this](const QString& text) { input << text; };
        terminal = std::make_unique<Terminal>([this](int n) { drops.push_back(n); }, std::move(options));
        terminal->resize(cols, rows);
    }

    Terminal& operator*() { return *terminal; }
    Terminal* operator->() { return terminal.get(); }
    Buffer& buffer() { return terminal->buffer(); }

    void write(const QString& text) { terminal->write(text); }
    QStringList screen() const { return TerminalDump::screen(*terminal); }
    QString row(int r) const { return screen().value(r); }
    int lineCount() const { return terminal->buffer().lines().size(); }
    int dropped() const
    {
        int sum = 0;
        for (int n : drops)
            sum += n;
        return sum;
    }
    const Cell* cell(int column, int row) const { return terminal->buffer().getCell(column, row); }
    CellAttr attrAt(int column, int row) const
    {
        const Cell* c = cell(column, row);
        return c ? c->attr() : CellAttr{};
    }
};

inline TerminalOptions withMaxLines(int maxLines)
{
    TerminalOptions options;
    options.maxLines = maxLines;
    return options;
}

// Rows "0".."n-1" on the screen, one per line, the cursor left on the last one.
inline QString numberedRows(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += QString::number(i) + (i + 1 < n ? QStringLiteral("\r\n") : QString());
    return text;
}

inline const QString ESC = QStringLiteral("\x1b");

// A terminal of the size fed the bytes as a session feeds them: decoded, in pieces cut at the
// given points (in order).
inline std::unique_ptr<Terminal> terminalFed(int cols, int rows, const QByteArray& bytes, std::vector<qsizetype> cuts)
{
    auto terminal = std::make_unique<Terminal>([](int) {});
    terminal->resize(cols, rows);
    Utf8Decoder decoder;
    qsizetype at = 0;
    cuts.push_back(bytes.size());
    for (qsizetype cut : cuts) {
        terminal->write(decoder.decode(QByteArrayView(bytes).sliced(at, cut - at)));
        at = cut;
    }
    return terminal;
}

// The cut points that write a stream one byte at a time.
inline std::vector<qsizetype> everyByte(qsizetype size)
{
    std::vector<qsizetype> cuts;
    for (qsizetype i = 1; i < size; ++i)
        cuts.push_back(i);
    return cuts;
}
