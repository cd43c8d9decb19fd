#include "pentrel/terminal/terminal.h"

#include <algorithm>
#include <utility>

#include <QMetaObject>
#include <QObject>

Terminal::Terminal(std::function<void(int dropped)> onLinesDropped, TerminalOptions options)
    : m_onLinesDropped(std::move(onLinesDropped)),
      m_onInput(std::move(options.onInput)),
      m_onPaste(std::move(options.onPaste)),
      m_theme(options.theme),
      m_maxLines(options.maxLines),
      m_columns(options.columns),
      m_mainBuffer(*this, true),
      m_altBuffer(*this, false),
      m_buffer(&m_mainBuffer),
      m_replyContext(std::make_unique<QObject>())
{
    m_tabs.reset();
}

Terminal::~Terminal() = default;

void Terminal::write(QStringView text)
{
    if (text.isEmpty())
        return;
    // A write from inside a write (a callback that writes) is taken in turn, after the current text.
    if (m_writeDepth > 0) {
        m_pendingInput.append(text);
        return;
    }
    ++m_writeDepth;
    m_parser.feed(*this, text);
    while (!m_pendingInput.isEmpty()) {
        const QString more = std::exchange(m_pendingInput, QString());
        m_parser.feed(*this, more);
    }
    --m_writeDepth;
    // One notification per write: a listener only schedules a repaint.
    m_dirty = true;
    notifyListeners();
    if (!m_replies.isEmpty() && !m_repliesPosted) {
        m_repliesPosted = true;
        QMetaObject::invokeMethod(m_replyContext.get(), [this] { flushReplies(); }, Qt::QueuedConnection);
    }
}

void Terminal::processChar(char32_t codePoint)
{
    Buffer& b = buffer();
    switch (codePoint) {
    case 5: // ENQ: no answer-back
        return;
    case 7:
        bell();
        return;
    case 8:
        b.backspace();
        return;
    case 9:
        tab();
        return;
    case 10:
    case 11:
    case 12:
        b.newLine();
        return;
    case 13:
        b.carriageReturn();
        return;
    case 14:
        b.charset().use(1);
        return;
    case 15:
        b.charset().use(0);
        return;
    default:
        break;
    }
    // NUL, DEL and the controls without a handler take no cell.
    if (codePoint < 32 || (codePoint >= 127 && codePoint < 160))
        return;
    b.writeChar(codePoint, !m_replaceMode);
}

void Terminal::processAscii(const char16_t* text, int count)
{
    Buffer& b = buffer();
    if (m_replaceMode && b.charset().isIdentity()) {
        b.writeAscii(text, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        b.writeChar(text[i], !m_replaceMode);
}

void Terminal::processText(const char16_t* text, int count)
{
    Buffer& b = buffer();
    if (m_replaceMode) {
        b.writeText(text, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        b.writeChar(text[i], true);
}

void Terminal::refresh()
{
    m_dirty = true;
    // Inside a write the listeners are told once it ends.
    if (m_writeDepth == 0)
        notifyListeners();
}

bool Terminal::dirty()
{
    return std::exchange(m_dirty, false);
}

void Terminal::resize(int width, int height)
{
    Buffer& b = buffer();
    const int n = b.lines().size();
    // The cursor keeps its line; the view's scroll offset does not move it.
    const int cursorLine = n >= m_viewHeight ? n - m_viewHeight + b.cursorY() : b.cursorY();
    const int oldWidth = m_viewWidth;
    m_viewWidth = std::max(1, m_columns.value_or(width));
    m_viewHeight = std::max(1, height);
    // A cursor left beyond the new width stands on the last column, in both buffers.
    if (m_viewWidth != oldWidth) {
        m_mainBuffer.clampCursorX();
        m_altBuffer.clampCursorX();
    }
    b.initVerticalMargins();
    b.setCursorY(n >= m_viewHeight ? cursorLine - (n - m_viewHeight) : cursorLine);
    if (isUsingAltBuffer())
        b.clearScrollback();
    b.resetVerticalMargins();
    b.setScrollOffsetFromBottom(b.scrollOffsetFromBottom());
    refresh();
}

void Terminal::release()
{
    m_mainBuffer.clear();
    m_altBuffer.clear();
    m_parser.reset();
    m_pendingInput.clear();
}

void Terminal::paste(const QString& text)
{
    const QString out = m_bracketedPasteMode ? QStringLiteral("\x1b[200~") + text + QStringLiteral("\x1b[201~") : text;
    if (m_onPaste)
        m_onPaste(out);
}

std::optional<int> Terminal::maxLines() const
{
    if (!m_maxLines)
        return std::nullopt;
    return std::max(*m_maxLines, m_viewHeight);
}

int Terminal::visibleHeight() const
{
    return std::min(m_viewHeight, buffer().lines().size());
}

int Terminal::invisibleHeight() const
{
    return buffer().lines().size() - visibleHeight();
}

int Terminal::cursorX() const
{
    return buffer().cursorX();
}

int Terminal::cursorY() const
{
    return buffer().cursorY();
}

std::vector<const BufferLine*> Terminal::getVisibleLines() const
{
    return buffer().getVisibleLines();
}

int Terminal::getFirstVisibleLine() const
{
    return buffer().getFirstVisibleLine();
}

int Terminal::getLastVisibleLine() const
{
    return buffer().getLastVisibleLine();
}

void Terminal::useMainBuffer()
{
    m_buffer = &m_mainBuffer;
    keepCursorInView();
}

void Terminal::useAltBuffer()
{
    m_buffer = &m_altBuffer;
    keepCursorInView();
}

// The view may have become smaller while the buffer was not shown.
void Terminal::keepCursorInView()
{
    if (m_buffer->cursorY() >= m_viewHeight)
        m_buffer->setCursorY(m_viewHeight - 1);
}

void Terminal::setOriginMode(bool on)
{
    m_originMode = on;
    buffer().setPosition(0, 0);
}

// HT blanks the cells up to the next stop, or to the right edge, where the cursor then waits.
void Terminal::tab()
{
    Buffer& b = buffer();
    while (b.rawCursorX() < m_viewWidth) {
        b.writeChar(U' ', false);
        if (m_tabs.isStop(b.cursorX()))
            return;
    }
}

void Terminal::tabSetAtCursor()
{
    m_tabs.setAt(buffer().cursorX());
}

void Terminal::bell()
{
    if (m_onBell)
        m_onBell();
}

void Terminal::titleChanged(const QString& title)
{
    if (m_onTitleChange)
        m_onTitleChange(title);
}

void Terminal::iconChanged(const QString& icon)
{
    if (m_onIconChange)
        m_onIconChange(icon);
}

void Terminal::reply(const QString& text)
{
    m_replies.append(text);
}

void Terminal::flushReplies()
{
    m_repliesPosted = false;
    const QStringList replies = std::exchange(m_replies, QStringList());
    for (const QString& text : replies) {
        if (m_onInput)
            m_onInput(text);
    }
}

void Terminal::linesDropped(Buffer& from, int count)
{
    if (&from == m_buffer)
        m_selection.shiftLines(count);
    // The alternate buffer's own scroll-back is not the device's output history.
    if (from.isMain() && m_onLinesDropped)
        m_onLinesDropped(count);
}
