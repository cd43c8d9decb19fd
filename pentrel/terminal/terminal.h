#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

#include "pentrel/buffer/buffer.h"
#include "pentrel/buffer/cell_attr_template.h"
#include "pentrel/input/default_keytab.h"
#include "pentrel/input/terminal_key.h"
#include "pentrel/mouse/mouse_mode.h"
#include "pentrel/mouse/selection.h"
#include "pentrel/terminal/escape_parser.h"
#include "pentrel/terminal/tabs.h"
#include "pentrel/theme/terminal_theme.h"
#include "pentrel/utli/observable.h"

class QObject;

using TerminalTextHandler = std::function<void(const QString& text)>;

// The named arguments of a Terminal.
struct TerminalOptions {
    // Fixed column count; when set, resize ignores the width it is given.
    std::optional<int> columns;
    // Scroll-back limit; none means no limit.
    std::optional<int> maxLines;
    // Receives every reply of the terminal and every typed key sequence.
    TerminalTextHandler onInput;
    // Receives pasted text.
    TerminalTextHandler onPaste;
    TerminalTheme theme;
};

// The model of one character terminal: device output goes in through write(), is interpreted
// with its control characters and escape sequences, and lands in the main or the alternate
// buffer. Listeners are told after each write and after each change made outside one.
class Terminal : public Observable {
public:
    explicit Terminal(std::function<void(int dropped)> onLinesDropped, TerminalOptions options = {});
    ~Terminal();

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Interprets the text. A sequence cut at the end of one write goes on with the next.
    void write(QStringView text);
    void refresh();
    // Whether the terminal changed since the last call.
    bool dirty();
    void resize(int width, int height);
    // Removes every line of both buffers and forgets any unfinished sequence.
    void release();
    void paste(const QString& text);
    // Sends what the key table gives for the key and modifiers; true when something was sent.
    bool keyInput(TerminalKey key, bool alt, bool control, bool shift);
    const Keytab& keytab() const { return m_keytab; }

    std::optional<int> maxLines() const;
    int viewWidth() const { return m_viewWidth; }
    int viewHeight() const { return m_viewHeight; }
    int visibleHeight() const;
    int invisibleHeight() const;
    int cursorX() const;
    int cursorY() const;
    std::vector<const BufferLine*> getVisibleLines() const;
    int getFirstVisibleLine() const;
    int getLastVisibleLine() const;

    Buffer& buffer() { return *m_buffer; }
    const Buffer& buffer() const { return *m_buffer; }
    Buffer& mainBuffer() { return m_mainBuffer; }
    Buffer& altBuffer() { return m_altBuffer; }
    bool isUsingAltBuffer() const { return m_buffer == &m_altBuffer; }
    void useMainBuffer();
    void useAltBuffer();

    bool replaceMode() const { return m_replaceMode; }
    bool lineFeedMode() const { return m_lineFeedMode; }
    bool bracketedPasteMode() const { return m_bracketedPasteMode; }
    bool originMode() const { return m_originMode; }
    bool showCursor() const { return m_showCursor; }
    bool applicationCursorKeys() const { return m_applicationCursorKeys; }
    MouseMode mouseMode() const { return m_mouseMode; }
    void setInsertMode() { m_replaceMode = false; }
    void setReplaceMode() { m_replaceMode = true; }
    void setNewLineMode() { m_lineFeedMode = false; }
    void setLineFeedMode() { m_lineFeedMode = true; }
    void setOriginMode(bool on);
    void setMouseMode() { m_mouseMode = MouseMode::MouseModeNone; }
    void setBracketedPasteMode(bool on) { m_bracketedPasteMode = on; }
    void setShowCursor(bool on) { m_showCursor = on; }
    void setApplicationCursorKeys(bool on) { m_applicationCursorKeys = on; }

    CellAttrTemplate& cellAttr() { return m_cellAttr; }
    const TerminalTheme& theme() const { return m_theme; }
    Selection& selection() { return m_selection; }
    Tabs& tabs() { return m_tabs; }

    void tab();
    void tabSetAtCursor();

    void setOnBell(std::function<void()> handler) { m_onBell = std::move(handler); }
    void setOnTitleChange(TerminalTextHandler handler) { m_onTitleChange = std::move(handler); }
    void setOnIconChange(TerminalTextHandler handler) { m_onIconChange = std::move(handler); }
    const TerminalTextHandler& onInput() const { return m_onInput; }

    // Used by the sequence handlers.
    void processChar(char32_t codePoint);
    // A run of printable ASCII.
    void processAscii(const char16_t* text, int count);
    // A run of printable characters of the basic plane above the controls.
    void processText(const char16_t* text, int count);
    void bell();
    void titleChanged(const QString& title);
    void iconChanged(const QString& icon);
    // Queues a reply to the device; replies are sent in order once the write that caused them
    // has returned, so that no caller of write is entered again from inside it.
    void reply(const QString& text);
    // Told by a buffer that lines were cut from its top.
    void linesDropped(Buffer& buffer, int count);

private:
    void flushReplies();
    void keepCursorInView();

    std::function<void(int)> m_onLinesDropped;
    TerminalTextHandler m_onInput;
    TerminalTextHandler m_onPaste;
    std::function<void()> m_onBell;
    TerminalTextHandler m_onTitleChange;
    TerminalTextHandler m_onIconChange;
    TerminalTheme m_theme;
    const Keytab& m_keytab = defaultKeytab();
    std::optional<int> m_maxLines;
    std::optional<int> m_columns;

    bool m_dirty = false;
    int m_viewWidth = 80;
    int m_viewHeight = 25;
    bool m_replaceMode = true;
    bool m_lineFeedMode = true;
    bool m_bracketedPasteMode = false;
    bool m_originMode = false;
    bool m_showCursor = true;
    bool m_applicationCursorKeys = false;
    MouseMode m_mouseMode = MouseMode::MouseModeNone;
    CellAttrTemplate m_cellAttr;
    Selection m_selection;
    Tabs m_tabs;
    Buffer m_mainBuffer;
    Buffer m_altBuffer;
    Buffer* m_buffer;

    EscapeParser m_parser;
    int m_writeDepth = 0;
    QString m_pendingInput;
    QStringList m_replies;
    bool m_repliesPosted = false;
    std::unique_ptr<QObject> m_replyContext;
};
