// Feeds a byte stream (a file or standard input) to a Terminal in chunks of a given size and
// prints the scroll-back and the screen as text, optionally with attributes and the cursor.
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "pentrel/terminal/terminal.h"
#include "pentrel/utli/terminal_dump.h"
#include "pentrel/utli/utf8_decoder.h"

// Returns 2 for a size that is not a positive integer, 1 for input that cannot be opened and 0
// once the dump is printed.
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
    // Ends the program itself for --help or an unknown option, so the code below sees only a
    // parsed command line.
    parser.process(application);

    bool ok = true;
    // Failures gather in ok, so all sizes are read before the one check below; until then a
    // returned value may be 0 or negative. A text such as 80x fails just as 0 does.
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
    // Without the option maxLines keeps its default, and the missing value is not taken for a bad
    // number.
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
    // Standard input is already open as a C stream and is wrapped, while a named file is opened by
    // its name.
    const bool opened = useStdin ? input.open(stdin, QIODevice::ReadOnly) : input.open(QIODevice::ReadOnly);
    if (!opened) {
        std::fprintf(stderr, "termdump: cannot read %s\n", qPrintable(files.value(0)));
        return 1;
    }

    Terminal terminal([](int) {}, options);
    // The size has to be set before the first write, because a terminal wraps and scrolls text at
    // the size it has when the text arrives.
    terminal.resize(cols, rows);
    // One decoder for the whole stream, so the screen does not depend on the chunk size.
    Utf8Decoder decoder;
    // A pipe may give fewer bytes than asked; only an empty read is its end.
    for (QByteArray bytes = input.read(chunk); !bytes.isEmpty(); bytes = input.read(chunk))
        terminal.write(decoder.decode(bytes));
    // Gives the decoder the chance to hand over what it held back, such as a character cut short
    // by the end of the stream.
    terminal.write(decoder.flush());

    TerminalDump::Options dumpOptions;
    dumpOptions.scrollback = !parser.isSet(screenOption);
    dumpOptions.attributes = parser.isSet(attrsOption);
    dumpOptions.cursor = parser.isSet(cursorOption);
    // The temporary stream flushes when it is destroyed at the end of this statement.
    QTextStream(stdout) << TerminalDump::dump(terminal, dumpOptions);
    return 0;
}
