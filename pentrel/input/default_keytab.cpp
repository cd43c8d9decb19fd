/*
 * Holds the built-in key table as text and hands out one parsed copy of it. On its first call
 * defaultKeytab() fetches the text and gives it to Keytab::parse(); both results are
 * function-local statics, so the returned references stay good until the program exits. The order
 * of the table's lines is part of its meaning, because keyInputText() takes the first input line
 * that fits. Alt+Backspace fits both the +Alt and the -Control line, and sends "\x17" only because
 * the +Alt line stands first.
 */
#include "pentrel/input/default_keytab.h"

// The built-in key table. Outputs stay escaped here; keytabUnescape turns them into bytes.
const QString& defaultKeytabText()
{
    // The raw string keeps every backslash, so "\E" is two characters here. The keytab delimiter
    // is needed because the keyboard line contains )" and would end a plain raw string. Everything
    // up to the closing delimiter is data, the # lines included, so a C++ comment put inside would
    // become part of the table. Where an output has a "*", keyInputText() puts 1, plus 1 for
    // Shift, 2 for Alt and 4 for Control: Ctrl+F5 turns "\E[15;*~" into "\E[15;5~". The cursor
    // lines with "1;5" have no star, so their 5 stays fixed.
    static const QString text = QStringLiteral(R"keytab(# The default key table of the terminal.
# key NAME CONDITIONS : "OUTPUT" or ACTION; a condition is +Word (on) or -Word (off).

keyboard "Default (XFree 4)"

# Escape, tab, return and backspace
key Escape                                  : "\E"
key Tab       -Shift                        : "\t"
key Tab       +Shift+Ansi                   : "\E[Z"
key Tab       +Shift-Ansi                   : "\t"
key Backtab   +Ansi                         : "\E[Z"
key Backtab   -Ansi                         : "\t"
key Return-Shift-NewLine : "\r"
key Return    -Shift+NewLine                : "\r\n"
key Return    +Shift                        : "\EOM"
key Backspace +Alt                          : "\x17"
key Backspace -Control                      : "\x7f"
key Backspace +Control                      : "\b"

# Cursor keys: the VT52 forms, then application and normal cursor mode, then with modifiers
key Up        -Shift-Ansi                   : "\EA"
key Down      -Shift-Ansi                   : "\EB"
key Right     -Shift-Ansi                   : "\EC"
key Left      -Shift-Ansi                   : "\ED"
key Up        -Shift-AnyMod+Ansi+AppCuKeys  : "\EOA"
key Down      -Shift-AnyMod+Ansi+AppCuKeys  : "\EOB"
key Right     -Shift-AnyMod+Ansi+AppCuKeys  : "\EOC"
key Left      -Shift-AnyMod+Ansi+AppCuKeys  : "\EOD"
key Up        -Shift-AnyMod+Ansi-AppCuKeys  : "\E[A"
key Down      -Shift-AnyMod+Ansi-AppCuKeys  : "\E[B"
key Right     -Shift-AnyMod+Ansi-AppCuKeys  : "\E[C"
key Left      -Shift-AnyMod+Ansi-AppCuKeys  : "\E[D"
key Up        -Shift+AnyMod+Ansi            : "\E[1;5A"
key Down      -Shift+AnyMod+Ansi            : "\E[1;5B"
key Right     -Shift+AnyMod+Ansi            : "\E[1;5C"
key Left      -Shift+AnyMod+Ansi            : "\E[1;5D"
key Up        +Shift+AppScreen              : "\E[1;*A"
key Down      +Shift+AppScreen              : "\E[1;*B"
key Left      +Shift+AppScreen              : "\E[1;*D"
key Right     +Shift+AppScreen              : "\E[1;*C"
key Up        -Shift+Ansi+AppCuKeys+KeyPad  : "\EOA"
key Down      -Shift+Ansi+AppCuKeys+KeyPad  : "\EOB"
key Right     -Shift+Ansi+AppCuKeys+KeyPad  : "\EOC"
key Left      -Shift+Ansi+AppCuKeys+KeyPad  : "\EOD"
key Up        -Shift+Ansi-AppCuKeys+KeyPad  : "\E[A"
key Down      -Shift+Ansi-AppCuKeys+KeyPad  : "\E[B"
key Right     -Shift+Ansi-AppCuKeys+KeyPad  : "\E[C"
key Left      -Shift+Ansi-AppCuKeys+KeyPad  : "\E[D"

# The editing keys
key Home      +AppCuKeys+KeyPad             : "\EOH"
key End       +AppCuKeys+KeyPad             : "\EOF"
key Home      -AppCuKeys+KeyPad             : "\E[H"
key End       -AppCuKeys+KeyPad             : "\E[F"
key Insert    +KeyPad                       : "\E[2~"
key Delete    +KeyPad                       : "\E[3~"
key PgUp      -Shift+KeyPad                 : "\E[5~"
key PgDown    -Shift+KeyPad                 : "\E[6~"
key Clear     +KeyPad                       : "\E[E"
key Enter     +NewLine                      : "\r\n"
key Enter     -NewLine                      : "\r"
key Home      -AnyMod-AppCuKeys             : "\E[H"
key End       -AnyMod-AppCuKeys             : "\E[F"
key Home      -AnyMod+AppCuKeys             : "\EOH"
key End       -AnyMod+AppCuKeys             : "\EOF"
key Home      +AnyMod                       : "\E[1;*H"
key End       +AnyMod                       : "\E[1;*F"
key Insert    -AnyMod                       : "\E[2~"
key Delete    -AnyMod                       : "\E[3~"
key Insert    +AnyMod                       : "\E[2;*~"
key Delete    +AnyMod                       : "\E[3;*~"
key PgUp      -Shift-AnyMod                 : "\E[5~"
key PgDown    -Shift-AnyMod                 : "\E[6~"
key PgUp      -Shift+AnyMod                 : "\E[5;*~"
key PgDown    -Shift+AnyMod                 : "\E[6;*~"

# Function keys; a "*" stands for the modifier parameter
key F1        -AnyMod                       : "\EOP"
key F2        -AnyMod                       : "\EOQ"
key F3        -AnyMod                       : "\EOR"
key F4        -AnyMod                       : "\EOS"
key F5        -AnyMod                       : "\E[15~"
key F6        -AnyMod                       : "\E[17~"
key F7        -AnyMod                       : "\E[18~"
key F8        -AnyMod                       : "\E[19~"
key F9        -AnyMod                       : "\E[20~"
key F10       -AnyMod                       : "\E[21~"
key F11       -AnyMod                       : "\E[23~"
key F12       -AnyMod                       : "\E[24~"
key F1        +AnyMod                       : "\EO*P"
key F2        +AnyMod                       : "\EO*Q"
key F3        +AnyMod                       : "\EO*R"
key F4        +AnyMod                       : "\EO*S"
key F5        +AnyMod                       : "\E[15;*~"
key F6        +AnyMod                       : "\E[17;*~"
key F7        +AnyMod                       : "\E[18;*~"
key F8        +AnyMod                       : "\E[19;*~"
key F9        +AnyMod                       : "\E[20;*~"
key F10       +AnyMod                       : "\E[21;*~"
key F11       +AnyMod                       : "\E[23;*~"
key F12       +AnyMod                       : "\E[24;*~"

key Space     +Control                      : "\x00"

# Scroll-back actions of the main screen
key Up        +Shift-AppScreen              : scrollLineUp
key PgUp      +Shift-AppScreen              : scrollPageUp
key Home      +Shift-AppScreen              : scrollUpToTop
key Down      +Shift-AppScreen              : scrollLineDown
key PgDown    +Shift-AppScreen              : scrollPageDown
key End       +Shift-AppScreen              : scrollDownToBottom
)keytab");
    // The last block of the table names actions instead of quoted outputs, and keyInputText()
    // passes over such lines. Shift+Up on the main screen therefore yields no text there, while on
    // the alternate screen the +Shift+AppScreen line gives "\E[1;2A". Lines that ask for -Ansi are
    // passed over as well, since matches() refuses them.
    return text;
}

const Keytab& defaultKeytab()
{
    // Concurrent first calls are settled by the language: one thread parses and the others wait.
    // If parsing throws, the static stays unset, the exception reaches the caller and the next
    // call parses again. A mistake in the table text thus shows up at the first use, not when
    // compiling.
    static const Keytab keytab = Keytab::parse(defaultKeytabText());
    return keytab;
}
