// Prints what the reference terminal shows for a byte stream, in the text form of
// "termdump --attrs --cursor" (attributes only where they are not the defaults), so that a golden
// screen can be compared with it line by line.
//   vterm_dump COLUMNS ROWS FILE
#include <cstdio>

#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include "bench/vterm_reference/vterm_reference.h"

int main(int argc, char** argv)
{
    const int cols = argc == 4 ? QByteArray(argv[1]).toInt() : 0;
    const int rows = argc == 4 ? QByteArray(argv[2]).toInt() : 0;
    if (cols <= 0 || rows <= 0) {
        std::fputs("usage: vterm_dump COLUMNS ROWS FILE\n", stderr);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[3]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vterm_dump: cannot read %s\n", argv[3]);
        return 1;
    }
    const QByteArray bytes = input.readAll();
    VtermReference reference(rows, cols, 100000);
    reference.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    QTextStream out(stdout);
    out << "--- scrollback " << reference.scrollbackCount() << '\n';
    for (int i = 0; i < reference.scrollbackCount(); ++i)
        out << reference.scrollbackText(i) << '\n';
    out << "--- screen " << cols << 'x' << rows << (reference.altScreen() ? " alternate" : "") << '\n';
    for (int row = 0; row < rows; ++row) {
        out << reference.rowText(row) << '\n';
        const QString runs = reference.rowAttributes(row);
        if (!runs.isEmpty())
            out << "  @ " << runs << '\n';
    }
    out << "--- cursor " << reference.cursorRow() << ',' << reference.cursorColumn() << '\n';
    return 0;
}
