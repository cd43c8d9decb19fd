// Feeds a byte stream (a file or standard input) to a Terminal in chunks of a given size and
// prints the scroll-back and the screen as text, optionally with attributes and the cursor.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include "pentrel/terminal/terminal.h"
#include "pentrel/utli/terminal_dump.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints what a terminal shows for a byte stream."));
    parser.addHelpOption();
    const QCommandLineOption colsOption(QStringLiteral("cols"), QStringLiteral("Columns (80)."), QStringLiteral("n"), QStringLiteral("80"));
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows (25)."), QStringLiteral("n"), QStringLiteral("25"));
    const QCommandLineOption chunkOption(QStringLiteral("chunk"), QStringLiteral("Bytes per write (4096)."), QStringLiteral("n"),
                                         QStringLiteral("4096"));
    const QCommandLineOption maxLinesOption(QStringLiteral("max-lines"), QStringLiteral("Scroll-back limit (none)."),
                                            QStringLiteral("n"));
    const QCommandLineOption attrsOption(QStringLiteral("attrs"), QStringLiteral("Print each line's attributes."));
    const QCommandLineOption cursorOption(QStringLiteral("cursor"), QStringLiteral("Print the cursor."));
    const QCommandLineOption screenOption(QStringLiteral("screen-only"), QStringLiteral("Leave out the scroll-back."));
    parser.addOptions({colsOption, rowsOption, chunkOption, maxLinesOption, attrsOption, cursorOption, screenOption});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The stream; - or none for standard input."));
    parser.process(application);

    bool ok = true;
    auto number = [&](const QCommandLineOption& option) {
        bool valid = false;
        const int value = parser.value(option).toInt(&valid);
        ok = ok && valid && value > 0;
        return value;
    };
    const int cols = number(colsOption);
    const int rows = number(rowsOption);
    const int chunk = number(chunkOption);
    TerminalOptions options;
    if (parser.isSet(maxLinesOption))
        options.maxLines = number(maxLinesOption);
    if (!ok) {
        std::fputs("termdump: sizes must be positive integers\n", stderr);
        return 2;
    }

    const QStringList files = parser.positionalArguments();
    QFile input;
    const bool useStdin = files.isEmpty() || files.first() == QStringLiteral("-");
    if (!useStdin)
        input.setFileName(files.first());
    const bool opened = useStdin ? input.open(stdin, QIODevice::ReadOnly) : input.open(QIODevice::ReadOnly);
    if (!opened) {
        std::fprintf(stderr, "termdump: cannot read %s\n", qPrintable(files.value(0)));
        return 1;
    }

    Terminal terminal([](int) {}, options);
    terminal.resize(cols, rows);
    // One decoder for the whole stream, so a character cut between chunks is not lost.
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (!input.atEnd()) {
        const QByteArray bytes = input.read(chunk);
        if (bytes.isEmpty())
            break;
        const QString text = decoder.decode(bytes);
        terminal.write(text);
    }

    TerminalDump::Options dumpOptions;
    dumpOptions.scrollback = !parser.isSet(screenOption);
    dumpOptions.attributes = parser.isSet(attrsOption);
    dumpOptions.cursor = parser.isSet(cursorOption);
    QTextStream(stdout) << TerminalDump::dump(terminal, dumpOptions);
    return 0;
}
