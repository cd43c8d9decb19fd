/*
 * Feeds bytes to libvterm and renders the resulting cells as plain text and attribute runs. The
 * constructor registers two callbacks, which the library calls back while write() is parsing: one
 * copies lines leaving the screen into a ring, the other records whether the alternate screen is
 * shown. The row and cursor readers query the library afresh on each call, while scrollback text
 * comes from the ring, so results reflect the bytes written so far.
 */
#include "bench/vterm_reference/vterm_reference.h"

#include <algorithm>
#include <cstring>

namespace {

// Indexed directly by palette number, so the order must stay that of palette entries 0 to 15.
const char* const ansiNames[] = {
    "black",       "red",       "green",        "yellow",     "blue",          "magenta",    "cyan",        "white",
    "brightBlack", "brightRed", "brightGreen",  "brightYellow", "brightBlue", "brightMagenta", "brightCyan", "brightWhite",
};

// The colours of the 256-colour table beyond the sixteen, as the model computes them.
unsigned paletteRgb(int index)
{
    // Grey ramp: 232 gives 8 (#080808), and 255 gives 8 + 10 * 23 = 238 (#eeeeee).
    if (index >= 232) {
        const unsigned v = 8 + 10 * (index - 232);
        return v << 16 | v << 8 | v;
    }
    // A 6x6x6 cube with red as the highest digit. For 208, k is 192, so the digits are 5, 2, 0 and
    // the levels 255, 135, 0, which is #ff8700.
    const int k = index - 16;
    auto level = [](int l) { return l == 0 ? 0u : 55u + 40u * l; };
    return level(k / 36) << 16 | level(k / 6 % 6) << 8 | level(k % 6);
}

QString colorText(const VTermColor& color)
{
    if (VTERM_COLOR_IS_INDEXED(&color)) {
        const int index = color.indexed.idx;
        if (index < 16)
            return QLatin1String(ansiNames[index]);
        return QStringLiteral("#%1").arg(paletteRgb(index), 6, 16, QLatin1Char('0'));
    }
    const unsigned rgb = unsigned(color.rgb.red) << 16 | unsigned(color.rgb.green) << 8 | color.rgb.blue;
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

QString attrText(const VTermScreenCell& cell)
{
    // A cell with nothing but defaults yields an empty string, which rowAttributes() takes to mean
    // "no run here".
    QStringList parts;
    if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))
        parts << QStringLiteral("fg=") + colorText(cell.fg);
    if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
        parts << QStringLiteral("bg=") + colorText(cell.bg);
    if (cell.attrs.bold)
        parts << QStringLiteral("bold");
    if (cell.attrs.italic)
        parts << QStringLiteral("italic");
    if (cell.attrs.underline)
        parts << QStringLiteral("underline");
    if (cell.attrs.blink)
        parts << QStringLiteral("blink");
    if (cell.attrs.reverse)
        parts << QStringLiteral("inverse");
    return parts.join(QLatin1Char(' '));
}

void ignoreOutput(const char*, std::size_t, void*) {}

} // namespace

// Members are initialised in the order the class declares them, so m_vterm must stay declared
// before m_screen, which is obtained from it. The ring is allocated whole here; the cast keeps the
// product from overflowing int.
VtermReference::VtermReference(int rows, int columns, int scrollbackLines)
    : m_rows(rows),
      m_columns(columns),
      m_scrollbackLines(scrollbackLines),
      m_vterm(vterm_new(rows, columns)),
      m_screen(vterm_obtain_screen(m_vterm)),
      m_scrollback(static_cast<std::size_t>(scrollbackLines) * columns)
{
    vterm_set_utf8(m_vterm, 1);
    // Replies to the device are dropped, as nobody answers here.
    vterm_output_set_callback(m_vterm, ignoreOutput, nullptr);
    m_callbacks.sb_pushline = pushLine;
    m_callbacks.settermprop = setTermProp;
    // The library keeps both pointers, so the callback table is a member rather than a local, and
    // the object must not change its address.
    vterm_screen_set_callbacks(m_screen, &m_callbacks, this);
    vterm_screen_enable_altscreen(m_screen, 1);
    vterm_screen_reset(m_screen, 1);
}

VtermReference::~VtermReference()
{
    // This also frees the screen layer, so m_screen needs no release of its own.
    vterm_free(m_vterm);
}

void VtermReference::write(const char* bytes, std::size_t size)
{
    vterm_input_write(m_vterm, bytes, size);
}

int VtermReference::pushLine(int columns, const VTermScreenCell* cells, void* self)
{
    auto& r = *static_cast<VtermReference*>(self);
    // Without a ring there is nothing to store, and the modulo below would divide by zero.
    if (r.m_scrollbackLines == 0)
        return 1;
    // The slot is worked out before the head moves. In a full ring of 5 with head 2, it is (2 + 5)
    // % 5 = 2: the oldest line is overwritten and the head goes on to 3.
    int slot = r.m_scrollbackHead + r.m_scrollbackCount;
    if (r.m_scrollbackCount == r.m_scrollbackLines)
        r.m_scrollbackHead = (r.m_scrollbackHead + 1) % r.m_scrollbackLines;
    else
        ++r.m_scrollbackCount;
    slot %= r.m_scrollbackLines;
    VTermScreenCell* line = r.m_scrollback.data() + static_cast<std::size_t>(slot) * r.m_columns;
    // A line of another width is cut or padded to the ring's fixed stride; the padding cells have
    // no characters and so read as blanks.
    const int n = std::min(columns, r.m_columns);
    std::memcpy(line, cells, sizeof(VTermScreenCell) * n);
    std::fill(line + n, line + r.m_columns, VTermScreenCell{});
    return 1;
}

int VtermReference::setTermProp(VTermProp prop, VTermValue* value, void* self)
{
    if (prop == VTERM_PROP_ALTSCREEN)
        static_cast<VtermReference*>(self)->m_altScreen = value->boolean;
    return 1;
}

QString VtermReference::cellsText(const VTermScreenCell* cells) const
{
    QString text;
    for (int column = 0; column < m_columns; ++column) {
        const VTermScreenCell& cell = cells[column];
        if (cell.chars[0] == 0 || cell.chars[0] == 0xFFFFFFFFu) {
            text += QLatin1Char(' ');
        } else {
            // A cell may hold a base character followed by combining ones; a zero ends the list
            // early.
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
                text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cell.chars[i]), 1);
        }
        // A wide character also occupies the next cell, which must not add a blank of its own.
        if (cell.width == 2)
            ++column;
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString VtermReference::scrollbackText(int index) const
{
    // Index 0 is the oldest line; the index must be below scrollbackCount(), as slots beyond it
    // hold no line.
    const int slot = (m_scrollbackHead + index) % m_scrollbackLines;
    return cellsText(m_scrollback.data() + static_cast<std::size_t>(slot) * m_columns);
}

QString VtermReference::rowText(int row) const
{
    std::vector<VTermScreenCell> cells(m_columns);
    for (int column = 0; column < m_columns; ++column)
        vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cells[column]);
    return cellsText(cells.data());
}

QString VtermReference::rowAttributes(int row) const
{
    QStringList runs;
    QString current;
    int start = 0;
    // Goes one step past the last column so that a run reaching the right edge is closed too. With
    // red in columns 0 to 4, the change seen at column 5 emits "0-4 fg=red".
    for (int column = 0; column <= m_columns; ++column) {
        QString attrs;
        if (column < m_columns) {
            VTermScreenCell cell;
            vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cell);
            attrs = attrText(cell);
        }
        if (column == m_columns || attrs != current) {
            if (!current.isEmpty())
                runs << QStringLiteral("%1-%2 %3").arg(start).arg(column - 1).arg(current);
            current = attrs;
            start = column;
        }
    }
    return runs.join(QStringLiteral("; "));
}

int VtermReference::cursorRow() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m_vterm), &pos);
    return pos.row;
}

int VtermReference::cursorColumn() const
{
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m_vterm), &pos);
    return pos.col;
}
