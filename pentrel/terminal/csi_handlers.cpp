/*
 * Carries out parsed control sequences on the terminal and its buffer. csiHandler() first
 * separates sequences with a private marker, then switches on the final character; simple ones
 * call the buffer directly, the others go to a helper. Positions and counts are read with
 * number(), which falls back to a default, while selectors such as erase kinds and modes are
 * compared with is(), which wants the exact digits. Sequences count rows and columns from 1 and
 * the buffer from 0, so positions are shifted by one on the way in and out.
 */
#include "pentrel/terminal/csi.h"

#include <algorithm>

#include "pentrel/terminal/sgr.h"
#include "pentrel/terminal/terminal.h"

namespace {

// The hex escape ends before the bracket, which is not a hex digit, so this is ESC followed by
// "[".
const QString csiStart = QStringLiteral("\x1b[");

// The first parameter as a count of at least 1.
int count(const Csi& csi)
{
    return std::max(1, csi.param(0).number(1));
}

// number() falls back only for a parameter it cannot read; an explicit 0 is readable and needs
// this second step.
int nonZero(int value, int fallback)
{
    return value == 0 ? fallback : value;
}

// Whether the parameter's text is empty or exactly the number.
bool isEmptyOr(const CsiParam& p, int v)
{
    return p.isEmpty() || p.is(v);
}

// 2 and 3 have the same effect. Since is() compares the text, "02" matches nothing and erases
// nothing.
void csiEraseInDisplayHandler(const Csi& csi, Buffer& buffer)
{
    const CsiParam& p = csi.param(0);
    if (isEmptyOr(p, 0))
        buffer.eraseDisplayFromCursor();
    else if (p.is(1))
        buffer.eraseDisplayToCursor();
    else if (p.is(2) || p.is(3))
        buffer.eraseDisplay();
}

void csiEraseInLineHandler(const Csi& csi, Buffer& buffer)
{
    const CsiParam& p = csi.param(0);
    if (isEmptyOr(p, 0))
        buffer.eraseLineFromCursor();
    else if (p.is(1))
        buffer.eraseLineToCursor();
    else if (p.is(2))
        buffer.eraseLine();
}

void csiSendDeviceAttributesHandler(const Csi& csi, Terminal& terminal)
{
    if (csi.marker() == u'>')
        terminal.reply(csiStart + QStringLiteral(">0;0;0c"));
    else
        terminal.reply(csiStart + QStringLiteral("?1;2c"));
}

// The position is reported row first and from 1: cursor row 4 and column 9 are sent as "5;10R".
void csiDeviceStatusReportHandler(const Csi& csi, Terminal& terminal)
{
    const CsiParam& p = csi.param(0);
    if (p.is(5))
        terminal.reply(csiStart + QStringLiteral("0n"));
    else if (p.is(6))
        terminal.reply(csiStart + QStringLiteral("%1;%2R").arg(terminal.buffer().cursorY() + 1).arg(terminal.cursorX() + 1));
}

void csiSetMarginsHandler(const Csi& csi, Terminal& terminal)
{
    // paramCount() also counts empty parameters, so "1;5;" has three and is ignored.
    if (csi.paramCount() >= 3)
        return;
    // 0 is the default, as on a VT100: ESC [ 0 ; 0 r is the whole screen.
    const int top = nonZero(csi.param(0).number(1), 1);
    const int bottom = nonZero(csi.param(1).number(terminal.viewHeight()), terminal.viewHeight());
    Buffer& buffer = terminal.buffer();
    // "5;20r" becomes rows 4 to 19. The cursor then goes to the origin.
    buffer.setVerticalMargins(top - 1, bottom - 1);
    buffer.setPosition(0, 0);
}

// The marker is passed separately because it may come from the first parameter; is() does not look
// at the one in p. Without a marker only 4 and 20 have an effect, so a plain 25 does not touch the
// cursor's visibility.
void csiSetMode(Terminal& terminal, char16_t marker, const CsiParam& p, bool on)
{
    // Fetched again for each parameter, as an earlier one in the same sequence may have switched
    // buffers.
    Buffer& buffer = terminal.buffer();
    if (marker == 0) {
        if (p.is(4))
            on ? terminal.setInsertMode() : terminal.setReplaceMode();
        else if (p.is(20))
            on ? terminal.setNewLineMode() : terminal.setLineFeedMode();
        return;
    }
    if (marker != u'?')
        return;
    if (p.is(1)) {
        terminal.setApplicationCursorKeys(on);
    } else if (p.is(6)) {
        terminal.setOriginMode(on);
    } else if (p.is(9) || p.is(1000) || p.is(1002) || p.is(1003) || p.is(10061000)) {
        // Mouse reporting is never done; the modes are only switched off.
        if (!on)
            terminal.setMouseMode();
    } else if (p.is(25)) {
        terminal.setShowCursor(on);
    } else if (p.is(47) || p.is(1047)) {
        on ? terminal.useAltBuffer() : terminal.useMainBuffer();
    } else if (p.is(1048)) {
        on ? buffer.saveCursor() : buffer.restoreCursor();
    } else if (p.is(1049)) {
        if (on) {
            terminal.useAltBuffer();
            // Clearing follows the switch and is done only for 1049; 47 and 1047 ask for the
            // switch alone.
            terminal.altBuffer().clear();
        } else {
            terminal.useMainBuffer();
        }
    } else if (p.is(2004)) {
        terminal.setBracketedPasteMode(on);
    }
    // ?5, ?7, ?12, ?13, ?1005 and ?1006 are accepted and do nothing.
}

// A first parameter with "?" carries it to the later ones that lack it.
void csiModeHandler(const Csi& csi, Terminal& terminal)
{
    const bool on = csi.finalByte() == u'h';
    const char16_t first = csi.marker();
    // "?1;25h" sets ?1 and ?25, since the second parameter has no marker of its own. A parameter's
    // own marker wins: in "4;?25h" the 4 is a plain mode and the 25 a private one. Parameters
    // beyond the kept ones are not applied.
    for (int i = 0; i < csi.keptCount(); ++i) {
        const CsiParam& p = csi.param(i);
        csiSetMode(terminal, p.marker ? p.marker : first, p, on);
    }
}

} // namespace

void csiHandler(Terminal& terminal, const Csi& csi)
{
    // A sequence with a private marker is another function than the plain one: only the
    // handlers that know a marker read it.
    if (csi.marker()) {
        if (csi.finalByte() == u'c' && csi.marker() == u'>')
            csiSendDeviceAttributesHandler(csi, terminal);
        else if ((csi.finalByte() == u'h' || csi.finalByte() == u'l') && csi.marker() == u'?')
            csiModeHandler(csi, terminal);
        // Returning here keeps a marked sequence from running its plain namesake: "?5A" does not
        // move the cursor.
        return;
    }
    Buffer& buffer = terminal.buffer();
    // Unlike count(), this leaves an explicit 0 as 0; only a missing or unreadable number becomes
    // 1.
    const int n = csi.param(0).number(1);
    switch (csi.finalByte()) {
    case u'@':
        buffer.insertBlankCharacters(count(csi));
        break;
    case u'A':
        // Numbers saturate at 999,999,999, so the negation cannot overflow an int.
        buffer.movePosition(0, -n);
        break;
    case u'B':
        buffer.movePosition(0, n);
        break;
    case u'C':
        buffer.movePosition(n, 0);
        break;
    case u'D':
        buffer.movePosition(-n, 0);
        break;
    case u'E':
        buffer.moveCursorY(count(csi));
        buffer.setCursorX(0);
        break;
    case u'F':
        buffer.moveCursorY(-count(csi));
        buffer.setCursorX(0);
        break;
    case u'G':
        buffer.setCursorX(n - 1);
        break;
    case u'H':
    case u'f':
        // The sequence gives the row first and setPosition() takes the column first: "3;5H"
        // becomes setPosition(4, 2).
        buffer.setPosition(csi.param(1).number(1) - 1, n - 1);
        break;
    case u'J':
        csiEraseInDisplayHandler(csi, buffer);
        break;
    case u'K':
        csiEraseInLineHandler(csi, buffer);
        break;
    case u'L':
        buffer.insertLines(count(csi));
        break;
    case u'M':
        buffer.deleteLines(count(csi));
        break;
    case u'P':
        buffer.deleteChars(count(csi));
        break;
    case u'S':
        buffer.areaScrollUp(count(csi));
        break;
    case u'T':
        buffer.areaScrollDown(count(csi));
        break;
    case u'X':
        buffer.eraseCharacters(n);
        break;
    case u'c':
        csiSendDeviceAttributesHandler(csi, terminal);
        break;
    case u'd':
        buffer.setCursorY(n - 1);
        break;
    case u'h':
    case u'l':
        // The final character is read again in the handler, where "h" switches modes on and "l"
        // off.
        csiModeHandler(csi, terminal);
        break;
    case u'm':
        sgrHandler(csi, terminal);
        break;
    case u'n':
        csiDeviceStatusReportHandler(csi, terminal);
        break;
    case u'r':
        csiSetMarginsHandler(csi, terminal);
        break;
    default:
        // TBC (g), window operations (t) and every other final character do nothing.
        break;
    }
}
