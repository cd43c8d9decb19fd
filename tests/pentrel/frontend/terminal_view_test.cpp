/*
 * Runs the real view in a shown window over a real terminal and checks the whole path: keys and
 * input method text to the device callback, layout to size reports, mouse to selection, output to
 * scroll position, and content to pixels. Text for the device collects in "sent" and size reports
 * in "reports". Much of the view's work happens in later events, so tests call settle() before
 * they look at its results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include "pentrel/frontend/terminal_painter.h"
#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/frontend/terminal_view.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/frontend/text_layout_cache_v2.h"
#include "pentrel/terminal/terminal.h"
#include "tests/support/wait_until.h"
#include "varnel/util/window_shortcut.h"

namespace {

// A window with a terminal view over a real terminal, and a line edit beside it to hold the
// focus elsewhere.
class TerminalViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Font and line numbers are set before the view exists, so its first measurement and
        // layout already use them.
        controller.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
        controller.setLineNumberVisible(false);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        view = new TerminalView(
            controller, [this](int columns, int rows) { reports.push_back({columns, rows}); }, scroll, terminal, &window);
        layout->addWidget(view, 1);
        window.resize(600, 400);
        window.show();
        // Pixels, focus and layout mean something only once the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The line edit also accepts focus, so it is given to the view explicitly.
        view->setFocus();
        settle();
    }

    void settle()
    {
        // Handling one event can post another, such as the resize of the terminal that follows a
        // layout, so one pass may not be enough.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    void writeLines(int count)
    {
        // Each line ends with a line feed, so afterwards the cursor waits on an empty line below
        // the last text.
        for (int i = 0; i < count; ++i)
            terminal.write(QStringLiteral("line %1\r\n").arg(i));
        settle();
    }

    QPointF cellCentre(int column, int row) const
    {
        const CellSize& cell = view->cellSize();
        // The half added to each index aims at the middle of a cell, away from edges where
        // rounding or overlapping backgrounds could change the result.
        return {view->gutterWidth() + (column + 0.5) * cell.cellWidth, (row + 0.5) * cell.cellHeight};
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QPointF global = view->viewport()->mapToGlobal(at);
        // As in Qt's own events, a move names no button and carries the pressed ones in "buttons".
        // For a release the caller passes NoButton, since by then nothing is held.
        QMouseEvent event(type, at, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // Sent to the viewport, because a scroll area gets its mouse events there.
        QApplication::sendEvent(view->viewport(), &event);
    }

    QColor pixelAt(const QImage& image, QPointF at) const
    {
        return image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
    }

    QImage grab()
    {
        view->viewport()->update();
        return view->viewport()->grab().toImage();
    }

    QStringList sent;
    // The callback appends to "sent", which is declared first and therefore outlives the terminal.
    Terminal terminal{[](int) {}, TerminalOptions{std::nullopt, 1000, [this](const QString& text) { sent << text; }, {}, {}}};
    TerminalViewController controller;
    TerminalScrollController scroll;
    std::vector<std::pair<int, int>> reports;
    // Owns the line edit and the view as children. Declared after terminal, controllers and
    // reports, it is destroyed before them, so the view never outlives what it refers to.
    QWidget window;
    QLineEdit* edit = nullptr;
    TerminalView* view = nullptr;
};

// Compares each channel on its own and ignores alpha; the tolerance absorbs rounding in blending.
bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Mixes each channel as top * alpha + bottom * (1 - alpha) and returns an opaque colour, which is
// what a translucent layer leaves on a solid one.
QColor over(QColor top, double alpha, QColor bottom)
{
    auto mix = [&](int t, int b) { return static_cast<int>(std::lround(t * alpha + b * (1 - alpha))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

} // namespace

TEST_F(TerminalViewTest, TypedKeysReachTheDeviceOnce)
{
    QTest::keyClicks(view, QStringLiteral("sh ver"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Up);
    // One entry per key, so a key handled twice would show up as an extra string.
    EXPECT_EQ(sent, (QStringList{"s", "h", " ", "v", "e", "r", "\r", "\x1b[A"}));

    // Only committed text of an input method is the user's; composing text is not sent.
    sent.clear();
    // Carries only text still being composed; nothing may be sent until a commit string arrives.
    QInputMethodEvent composing(QStringLiteral("zh"), {});
    QApplication::sendEvent(view, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(view, &committed);
    EXPECT_EQ(sent, QStringList{"中"});

    // Tab goes to the device; the focus stays in the terminal.
    sent.clear();
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(sent, (QStringList{"\t", "\x1b[Z"}));
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(TerminalViewTest, DeviceKeysWinOverWindowActionsAndCtrlShiftKeysDoNot)
{
    // Returning false refuses a key for the terminal, which here happens just for keys that belong
    // to a window command.
    controller.setOnKey([](const QKeyEvent& event) { return !windowCommandOf(event); });
    int windowCtrlC = 0;
    int copies = 0;
    auto* ctrlC = new QAction(&window);
    // A window shortcut would normally take Ctrl+C before the focused widget sees it. The count
    // staying at 0 shows that the terminal claimed the key first.
    ctrlC->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QObject::connect(ctrlC, &QAction::triggered, [&] { ++windowCtrlC; });
    auto* copy = new QAction(&window);
    // The sequence comes from the application's own table, so the action and windowCommandOf()
    // cannot disagree about the key.
    for (const WindowShortcut& shortcut : windowShortcuts()) {
        if (shortcut.command == WindowCommand::copy)
            copy->setShortcut(shortcut.sequence());
    }
    QObject::connect(copy, &QAction::triggered, [&] { ++copies; });
    window.addAction(ctrlC);
    window.addAction(copy);

    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    // Ctrl with a letter sends the letter's place in the alphabet: C is 3, V is 22 (0x16), F is 6.
    EXPECT_EQ(sent, (QStringList{"\x03", "\x16", "\x06"}));
    EXPECT_EQ(windowCtrlC, 0);

    sent.clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(TerminalViewTest, WindowShortcutTable)
{
    // Letters need both Ctrl and Shift, since Ctrl alone belongs to the device, and an additional
    // Alt does not matter. Shift+Tab arrives from Qt as Key_Backtab, so the previous tab is listed
    // under that key.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<WindowCommand> command;
    } cases[] = {
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, WindowCommand::newConnection},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, WindowCommand::newConnection},
        {Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, WindowCommand::connectionManager},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, WindowCommand::previousTab},
        {Qt::Key_Tab, Qt::ControlModifier, WindowCommand::nextTab},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, WindowCommand::copy},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, WindowCommand::paste},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, WindowCommand::find},
        {Qt::Key_C, Qt::ControlModifier, std::nullopt},
        {Qt::Key_V, Qt::ControlModifier, std::nullopt},
        {Qt::Key_F, Qt::ControlModifier, std::nullopt},
        {Qt::Key_M, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Tab, Qt::NoModifier, std::nullopt},
        {Qt::Key_Backtab, Qt::ShiftModifier, std::nullopt},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(windowCommandOf(event), c.command) << std::hex << c.key << " " << c.modifiers.toInt();
    }
}

TEST_F(TerminalViewTest, RefusedKeysLeaveTerminalAndScrollAlone)
{
    writeLines(100);
    ASSERT_GT(view->maxScrollExtent(), 0);
    // Moves away from the end, where new output had left the view; otherwise a jump to the end
    // could not be seen.
    scroll.jumpTo(0);
    settle();
    EXPECT_EQ(terminal.getFirstVisibleLine(), 0);

    controller.setOnKey([](const QKeyEvent& event) { return event.key() != Qt::Key_X; });
    QTest::keyClick(view, Qt::Key_X);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(scroll.offset(), 0);

    // A key that passes jumps to the end even when it sends nothing.
    QTest::keyClick(view, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_TRUE(sent.isEmpty());
    // The extent is a fraction of pixels while the scroll position is whole, so the end is the
    // extent rounded down.
    EXPECT_EQ(scroll.offset(), std::floor(view->maxScrollExtent()));
    settle();
    EXPECT_EQ(terminal.getFirstVisibleLine(), terminal.buffer().lines().size() - terminal.viewHeight());
}

TEST_F(TerminalViewTest, ReportsTheSizeThatFitsAndResizesTheTerminalAfterTheLayout)
{
    // A copy, not a reference: the end of this test compares it with the size measured for a
    // larger font.
    const CellSize cell = view->cellSize();
    ASSERT_FALSE(cell.isEmpty());
    ASSERT_FALSE(reports.empty());
    // Works out the size independently from the viewport: whole cells that fit, less six columns
    // for line numbers.
    auto expected = [&](bool lineNumbers) {
        const QSize area = view->viewport()->size();
        return std::pair{static_cast<int>(std::floor(area.width() / cell.cellWidth)) - (lineNumbers ? 6 : 0),
                         static_cast<int>(std::floor(area.height() / cell.cellHeight))};
    };
    EXPECT_EQ(reports.back(), expected(false));
    settle();
    EXPECT_EQ(terminal.viewWidth(), reports.back().first);
    EXPECT_EQ(terminal.viewHeight(), reports.back().second);

    // Less than a cell more reports nothing.
    const std::size_t count = reports.size();
    const QSize area = view->viewport()->size();
    // The pixels left over to the right of the last whole column. If one more would complete a
    // column, a new report would be right, so the check is skipped; with 8.4 wide cells and 3.6 to
    // spare it runs.
    const double spareWidth = area.width() - std::floor(area.width() / cell.cellWidth) * cell.cellWidth;
    if (spareWidth + 1 < cell.cellWidth) {
        window.resize(window.width() + 1, window.height());
        settle();
        EXPECT_EQ(reports.size(), count);
    }

    window.resize(window.width() + 100, window.height() + 100);
    settle();
    EXPECT_EQ(reports.back(), expected(false));

    controller.setLineNumberVisible(true);
    controller.notifyListeners();
    settle();
    // The window has not changed, yet six columns fewer are reported.
    EXPECT_EQ(reports.back(), expected(true));
    EXPECT_EQ(terminal.viewWidth(), expected(true).first);

    // Narrower than the line numbers: one column, never a size the device would refuse.
    const int width = window.width();
    window.resize(40, window.height());
    settle();
    EXPECT_EQ(reports.back(), std::pair(1, expected(true).second));
    EXPECT_EQ(terminal.viewWidth(), 1);
    // The old width is restored because the checks below need a view of normal size.
    window.resize(width, window.height());
    settle();

    // The gutter holds the digits of the last line number shown.
    writeLines(120);
    // The gutter is read after a paint. 120 line feeds leave an empty line numbered 121 at the
    // end, so three digits are needed.
    grab();
    EXPECT_DOUBLE_EQ(view->gutterWidth(), 13 + 3 * cell.cellWidth);

    // A larger font is measured again, and the layouts of the old one are dropped.
    EXPECT_GT(textLayoutCacheV2().length(), 0u);
    controller.setFontSize(28);
    controller.notifyListeners();
    // Checked before any event is processed, because the next paint would fill the cache again.
    EXPECT_EQ(textLayoutCacheV2().length(), 0u);
    EXPECT_GT(view->cellSize().cellWidth, cell.cellWidth * 1.5);
}

TEST_F(TerminalViewTest, DragSelectsAndTapsClearOrTakeTheFocus)
{
    terminal.write(QStringLiteral("0123456789abcdefghij"));
    settle();
    grab();
    Selection& selection = terminal.selection();

    mouse(QEvent::MouseButtonPress, cellCentre(10, 0));
    // The press at column 10 is the fixed end. Moving left of it makes the pointer the start and
    // 10 the end, marked as reversed; moving right makes 10 the start. The steps cross it both
    // ways, to show that the fixed end is kept and not taken from the previous step.
    const struct {
        int column;
        int start, end;
        bool reversed;
    } steps[] = {{2, 2, 10, true}, {5, 5, 10, true}, {12, 10, 12, false}, {6, 6, 10, true}};
    for (const auto& step : steps) {
        mouse(QEvent::MouseMove, cellCentre(step.column, 0));
        ASSERT_TRUE(selection.isComplete());
        EXPECT_EQ(selection.start->x, step.start) << step.column;
        EXPECT_EQ(selection.end->x, step.end) << step.column;
        EXPECT_EQ(selection.reversed, step.reversed) << step.column;
    }
    mouse(QEvent::MouseButtonRelease, cellCentre(6, 0), Qt::NoButton);

    // Over the gutter the column is negative, and the selection keeps it.
    mouse(QEvent::MouseButtonPress, cellCentre(3, 0));
    EXPECT_FALSE(selection.isComplete()) << "a tap clears a complete selection";
    // x 1 lies inside the gutter, left of column 0, so the start of the selection goes negative.
    mouse(QEvent::MouseMove, QPointF(1, cellCentre(0, 0).y()));
    EXPECT_LT(selection.start->x, 0);
    mouse(QEvent::MouseButtonRelease, QPointF(1, 5), Qt::NoButton);

    edit->setFocus();
    settle();
    // The selection from the drag above is still complete, so this tap spends itself on clearing
    // it; only the next tap, with nothing selected, takes the focus.
    mouse(QEvent::MouseButtonPress, cellCentre(1, 0));
    mouse(QEvent::MouseButtonRelease, cellCentre(1, 0), Qt::NoButton);
    settle();
    EXPECT_FALSE(selection.isComplete());
    EXPECT_TRUE(edit->hasFocus()) << "the tap that cleared the selection leaves the focus";
    mouse(QEvent::MouseButtonPress, cellCentre(1, 0));
    mouse(QEvent::MouseButtonRelease, cellCentre(1, 0), Qt::NoButton);
    settle();
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(TerminalViewTest, FollowsOutputThatAddsLines)
{
    writeLines(100);
    EXPECT_EQ(scroll.offset(), std::floor(view->maxScrollExtent()));
    scroll.jumpTo(0);
    settle();
    EXPECT_EQ(terminal.getFirstVisibleLine(), 0);

    // Saves the cursor, rewrites the top row of the screen and restores it, so content changes but
    // the number of lines does not. The literals are split so that the digits are not read as part
    // of the hex escape.
    terminal.write(QStringLiteral("\x1b" "7\x1b[1;1Hrewritten\x1b" "8"));
    settle();
    EXPECT_EQ(scroll.offset(), 0) << "output that adds no line leaves the scroll position";

    writeLines(3);
    // New lines pull the view to the end even though it had been scrolled to the top.
    EXPECT_EQ(scroll.offset(), std::floor(view->maxScrollExtent()));
    EXPECT_EQ(terminal.getFirstVisibleLine(), terminal.buffer().lines().size() - terminal.viewHeight());

    // Scrolling to a line shows it at the top.
    scroll.jumpTo(7 * view->cellSize().cellHeight);
    settle();
    EXPECT_EQ(terminal.getFirstVisibleLine(), 7);
}

TEST_F(TerminalViewTest, PaintsBackgroundsInverseFaintCursorAndSelection)
{
    const TerminalTheme& theme = terminal.theme();
    // Row 0: red background, inverse blank, faint full block; the cursor rests at column 6.
    terminal.write(QStringLiteral("\x1b[41m \x1b[0m\x1b[7m \x1b[0m\x1b[2;32m\u2588\x1b[0m\r\n"
                                  "\x1b[44m         \x1b[0m\r\n\x1b[6C"));
    settle();
    QImage image = grab();
    EXPECT_TRUE(near(pixelAt(image, cellCentre(0, 0)), QColor::fromRgba(theme.red)));
    EXPECT_TRUE(near(pixelAt(image, cellCentre(1, 0)), QColor::fromRgba(theme.foreground)));
    // The full block character covers its whole cell, so the centre shows the text colour itself:
    // green at alpha 128 over the background.
    EXPECT_TRUE(near(pixelAt(image, cellCentre(2, 0)), over(QColor::fromRgba(theme.green), 128 / 255.0,
                                                           QColor::fromRgba(theme.background))));
    // Column 8 was never written and shows the plain background, as does the gutter at (2, 2).
    EXPECT_TRUE(near(pixelAt(image, cellCentre(8, 0)), QColor::fromRgba(theme.background)));
    EXPECT_TRUE(near(pixelAt(image, QPointF(2, 2)), QColor::fromRgba(theme.background)));

    // Focused: a block; unfocused: only an outline.
    const QColor cursor = QColor::fromRgba(TerminalPainter::cursorColor);
    // The last line starts on row 2 and moves six columns right, so the block covers an empty cell
    // there.
    EXPECT_TRUE(near(pixelAt(image, cellCentre(6, 2)), cursor));
    edit->setFocus();
    settle();
    image = grab();
    EXPECT_TRUE(near(pixelAt(image, cellCentre(6, 2)), QColor::fromRgba(theme.background)));
    const CellSize& cell = view->cellSize();
    // Half a pixel inside the left edge of the cell, at mid height, is where the outline runs,
    // while the centre checked above stays empty.
    EXPECT_TRUE(near(pixelAt(image, QPointF(view->gutterWidth() + 6 * cell.cellWidth + 0.5, 2.5 * cell.cellHeight)), cursor));

    // The selection lays white at 30 % over the blue of row 1.
    terminal.selection().init({0, 1});
    terminal.selection().update({3, 1});
    terminal.refresh();
    image = grab();
    // 77 of 255 is the alpha of the selection colour, about 0.3.
    const QColor selectedBlue = over(Qt::white, 77 / 255.0, QColor::fromRgba(theme.blue));
    // One pixel into column 0, which is selected.
    EXPECT_TRUE(near(pixelAt(image, QPointF(view->gutterWidth() + 1, cellCentre(0, 1).y())), selectedBlue));
    // The middle of column 5, past the selection's last column 3, still shows the plain blue.
    EXPECT_TRUE(near(pixelAt(image, QPointF(view->gutterWidth() + 5.5 * cell.cellWidth, cellCentre(0, 1).y())),
                     QColor::fromRgba(theme.blue)));
}
