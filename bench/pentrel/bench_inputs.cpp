/*
 * Builds synthetic terminal output for throughput measurements. Each generator seeds its own
 * random engine with a constant and appends pieces until the requested size is reached, so a call
 * depends on its size argument alone and generators can be called in any order. The size is
 * checked between pieces, so the result may run over by one line, frame or sequence. Most of them
 * count UTF-16 units, which equal bytes for ASCII; the wide text counts its UTF-8 bytes instead.
 */
#include "bench/pentrel/bench_inputs.h"

#include <random>

namespace bench_inputs {

namespace {

const char* const words[] = {
    "interface", "GigabitEthernet1/0/24", "description", "uplink-to-core", "switchport", "mode", "trunk",
    "allowed", "vlan", "10,20,30-40", "spanning-tree", "portfast", "ip", "address", "10.20.30.40",
    "255.255.255.0", "no", "shutdown", "service-policy", "input", "QOS-IN", "!", "router", "ospf", "1",
};

QString word(std::mt19937& rng)
{
    // The engine's sequence is fixed by the C++ standard, while the standard distributions may
    // differ between libraries. A plain remainder therefore gives the same words everywhere.
    return QString::fromLatin1(words[rng() % std::size(words)]);
}

} // namespace

int utf8Size(const QString& text)
{
    return static_cast<int>(text.toUtf8().size());
}

QString plainText(int bytes)
{
    std::mt19937 rng(1);
    QString out;
    out.reserve(bytes);
    while (out.size() < bytes) {
        QString line = QString(static_cast<int>(rng() % 4), QLatin1Char(' '));
        // The limit is drawn anew at each check: a line of 75 characters grows only if the draw is
        // above 75. Lines thus end between 60 and 100 columns, the upper bound coming from the cut
        // below.
        while (line.size() < 60 + static_cast<int>(rng() % 40))
            line += word(rng) + QLatin1Char(' ');
        out += line.left(100) + QStringLiteral("\r\n");
    }
    return out;
}

QString sgrHeavy(int bytes)
{
    std::mt19937 rng(2);
    QString out;
    out.reserve(bytes);
    int column = 0;
    while (out.size() < bytes) {
        switch (rng() % 3) {
        case 0:
            out += QStringLiteral("\x1b[1;%1m").arg(30 + rng() % 8);
            break;
        case 1:
            out += QStringLiteral("\x1b[38;5;%1m").arg(rng() % 256);
            break;
        default:
            out += QStringLiteral("\x1b[38;2;%1;%2;%3;48;2;%4;%5;%6m")
                       .arg(rng() % 256).arg(rng() % 256).arg(rng() % 256)
                       .arg(rng() % 256).arg(rng() % 256).arg(rng() % 256);
            break;
        }
        const QString w = word(rng);
        out += w + QStringLiteral("\x1b[0m ");
        // Counts the visible word and its space, not the escape sequences. A line breaks once past
        // 90, and the longest word has 21 characters, so it ends at column 112 at most.
        column += w.size() + 1;
        if (column > 90) {
            out += QStringLiteral("\r\n");
            column = 0;
        }
    }
    return out;
}

QString fullScreen(int bytes)
{
    std::mt19937 rng(3);
    // Enters the alternate screen once, ahead of the frames, and does not leave it.
    QString out = QStringLiteral("\x1b[?1049h");
    out.reserve(bytes);
    while (out.size() < bytes) {
        out += QStringLiteral("\x1b[H");
        for (int row = 1; row <= 40; ++row) {
            out += QStringLiteral("\x1b[%1;1H").arg(row);
            if (row == 1)
                out += QStringLiteral("\x1b[7m");
            QString text;
            while (text.size() < 100)
                text += word(rng) + QLatin1Char(' ');
            // Cuts the row to between 71 and 100 characters. Rows differ in length from frame to
            // frame, so the erase to the end of the line removes what a longer earlier row left
            // there.
            out += text.left(100 - static_cast<int>(rng() % 30)) + QStringLiteral("\x1b[K");
            if (row == 1)
                out += QStringLiteral("\x1b[m");
        }
    }
    return out;
}

QString wideText(int bytes)
{
    std::mt19937 rng(4);
    const QString pieces[] = {QStringLiteral("接口状态 "), QStringLiteral("描述上联 "), QStringLiteral("\U0001F600\U0001F680 "),
                              QStringLiteral("caf\u00e9 e\u0301t\u00e9 "), QStringLiteral("한국어 "), QStringLiteral("ｆｕｌｌ ")};
    QString out;
    int size = 0;
    int column = 0;
    while (size < bytes) {
        const QString& piece = pieces[rng() % std::size(pieces)];
        out += piece;
        size += utf8Size(piece);
        // Two columns per UTF-16 unit is a rough upper estimate: the first piece has five units
        // and counts as 10, though it covers 9 columns.
        column += piece.size() * 2;
        if (column > 100) {
            out += QStringLiteral("\r\n");
            column = 0;
        }
    }
    return out;
}

QString adversarial(int bytes)
{
    std::mt19937 rng(5);
    QString out;
    out.reserve(bytes);
    while (out.size() < bytes) {
        // Three of the eight values fall to the default branch, so random characters are the most
        // frequent piece.
        switch (rng() % 8) {
        case 0:
            // A model that loops once per count does a billion steps here, while one that limits
            // the count to the screen does few.
            out += QStringLiteral("\x1b[1000000000@\x1b[1000000000X\x1b[1000000000L\x1b[1000000000M");
            break;
        case 1:
            out += QStringLiteral("\x1b[") + QString(4096, QLatin1Char('9')) + QStringLiteral("C");
            break;
        case 2:
            out += QStringLiteral("\x1b]0;") + QString(8192, QLatin1Char('t')) + QStringLiteral("\x07");
            break;
        case 3:
            out += QStringLiteral("\x1b[") + QString(2048, QLatin1Char(';')) + QStringLiteral("m");
            break;
        case 4:
            out += QStringLiteral("\x1b[99999999999999999999;99999999999999999999H\x1b[5;3r\x1b[999S\x1b[999T");
            break;
        case 5:
            out += QStringLiteral("\x1bP") + QString(4096, QLatin1Char('q')) + QStringLiteral("\x1b\\");
            break;
        default:
            // Values from 0x80 up take two bytes in UTF-8, so the encoded output is larger than
            // the requested size. An escape character near the end can also run into the next
            // piece.
            for (int i = 0; i < 512; ++i)
                out += QChar(static_cast<char16_t>(rng() % 0x100));
            break;
        }
    }
    return out;
}

} // namespace bench_inputs
