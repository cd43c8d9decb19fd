// Prints what the reference terminal shows for a byte stream, in the text form of termdump, so
// that a golden screen can be compared with it line by line.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "bench/vterm_reference/vterm_reference.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the reference terminal's screen for a byte stream."));
    parser.addHelpOption();
    const QCommandLineOption colsOption(QStringLiteral("cols"), QStringLiteral("Columns (80)."), QStringLiteral("n"), QStringLiteral("80"));
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows (25)."), QStringLiteral("n"), QStringLiteral("25"));
    const QCommandLineOption chunkOption(QStringLiteral("chunk"), QStringLiteral("Bytes per write (4096)."), QStringLiteral("n"),
                                         QStringLiteral("4096"));
    const QCommandLineOption attrsOption(QStringLiteral("attrs"), QStringLiteral("Print each row's attributes."));
    const QCommandLineOption cursorOption(QStringLiteral("cursor"), QStringLiteral("Print the cursor."));
    const QCommandLineOption screenOption(QStringLiteral("screen-only"), QStringLiteral("Leave out the scroll-back."));
    parser.addOptions({colsOption, rowsOption, chunkOption, attrsOption, cursorOption, screenOption});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The stream; - or none for standard input."));
    parser.process(application);

    const int cols = parser.value(colsOption).toInt();
    const int rows = parser.value(rowsOption).toInt();
    const int chunk = parser.value(chunkOption).toInt();
    if (cols <= 0 || rows <= 0 || chunk <= 0) {
        std::fputs("vterm_dump: sizes must be positive integers\n", stderr);
        return 2;
    }
    const QStringList files = parser.positionalArguments();
    QFile input;
    const bool useStdin = files.isEmpty() || files.first() == QStringLiteral("-");
    if (!useStdin)
        input.setFileName(files.first());
    if (!(useStdin ? input.open(stdin, QIODevice::ReadOnly) : input.open(QIODevice::ReadOnly))) {
        std::fprintf(stderr, "vterm_dump: cannot read %s\n", qPrintable(files.value(0)));
        return 1;
    }

    VtermReference reference(rows, cols, 100000);
    for (QByteArray bytes = input.read(chunk); !bytes.isEmpty(); bytes = input.read(chunk))
        reference.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    QTextStream out(stdout);
    if (!parser.isSet(screenOption)) {
        out << "--- scrollback " << reference.scrollbackCount() << '\n';
        for (int i = 0; i < reference.scrollbackCount(); ++i)
            out << reference.scrollbackText(i) << '\n';
    }
    out << "--- screen " << cols << 'x' << rows << (reference.altScreen() ? " alternate" : "") << '\n';
    for (int row = 0; row < rows; ++row) {
        out << reference.rowText(row) << '\n';
        const QString runs = reference.rowAttributes(row);
        if (parser.isSet(attrsOption) && !runs.isEmpty())
            out << "  @ " << runs << '\n';
    }
    if (parser.isSet(cursorOption))
        out << "--- cursor " << reference.cursorRow() << ',' << reference.cursorColumn() << '\n';
    return 0;
}
