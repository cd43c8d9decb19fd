/*
 * Opens dialogs inside a window and checks how they end, where they sit and which widget has the
 * focus. normalShowDialog runs a builder that receives a closer; closing with a number yields that
 * number, while cancel, Escape, an outside click, dismiss or the loss of the window yields
 * nullopt. Each test keeps the pending result, acts on the dialog through UiProbe and then awaits
 * it. One test switches animations on for its own scope.
 */
#include "varnel/widget/cv/dialog_host.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

// A plain dialog of a fixed size whose buttons close it with 7 or without a value.
QWidget* sevenDialog(DialogCloser<int> close)
{
    auto* content = new QWidget();
    content->setFixedSize(300, 200);
    auto* layout = new QVBoxLayout(content);
    auto* seven = new QPushButton(QStringLiteral("Seven"));
    // The closer is captured by value because the parameter is gone by the time the button is
    // clicked.
    QObject::connect(seven, &QPushButton::clicked, [close] { close(7); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    QObject::connect(cancel, &QPushButton::clicked, [close] { close.cancel(); });
    layout->addWidget(seven);
    layout->addWidget(cancel);
    return content;
}

class DialogHostTest : public UiTest {};

TEST_F(DialogHostTest, ResultIsTheValueTheDialogClosesWith)
{
    auto result = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get());
    ASSERT_EQ(UiProbe::dialogCount(window.get()), 1);
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "Seven"));
    EXPECT_EQ(awaitTask(std::move(result)), 7);
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);

    // The same window takes a second dialog after the first has closed.
    auto cancelled = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get());
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "Cancel"));
    EXPECT_EQ(awaitTask(std::move(cancelled)), std::nullopt);
}

TEST_F(DialogHostTest, ClickOutsideClosesOnlyWithCloseByOutside)
{
    const QPoint outside(10, 10);
    // The dialog is centred in the window, so the window's centre lies on it.
    const QPoint inside = window->rect().center();
    for (const bool closeByOutside : {false, true}) {
        SCOPED_TRACE(closeByOutside);
        auto result = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get(), closeByOutside);
        UiProbe::clickAt(window.get(), inside);
        QCoreApplication::processEvents();
        EXPECT_EQ(UiProbe::dialogCount(window.get()), 1) << "a click inside never closes";
        UiProbe::clickAt(window.get(), outside);
        QCoreApplication::processEvents();
        EXPECT_EQ(UiProbe::dialogCount(window.get()), closeByOutside ? 0 : 1);
        // In the first round the dialog has survived both clicks and must be cancelled, or the
        // result would stay pending. Both rounds then end without a value.
        if (!closeByOutside) {
            ASSERT_TRUE(UiProbe::clickButton(window.get(), "Cancel"));
        }
        EXPECT_EQ(awaitTask(std::move(result)), std::nullopt);
    }
}

TEST_F(DialogHostTest, DimsTheWindowAndCentresTheDialog)
{
    // Read before the dialog opens, at a corner the centred dialog does not cover, to have a
    // colour to compare with.
    const QColor before = UiProbe::pixel(window.get(), {5, 5});
    auto result = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get());
    const QColor dimmed = UiProbe::pixel(window.get(), {5, 5});
    // Black at 20 % over the window.
    EXPECT_NEAR(dimmed.red(), before.red() * 0.8, 1.5);
    EXPECT_NEAR(dimmed.green(), before.green() * 0.8, 1.5);
    EXPECT_NEAR(dimmed.blue(), before.blue() * 0.8, 1.5);
    const QWidget* content = UiProbe::topDialog(window.get())->content();
    EXPECT_EQ(content->geometry().center(), window->rect().center());
    // The dialog must follow a window that changes size while it is open.
    window->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(content->geometry().center(), window->rect().center());
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "Cancel"));
    awaitTask(std::move(result));
}

TEST_F(DialogHostTest, ContentThatGrowsIsPlacedAgain)
{
    // The builder fills this in. It has run by the time normalShowDialog returns, so the label can
    // be changed afterwards.
    QLabel* line = nullptr;
    const auto build = [&](DialogCloser<int>) {
        auto* content = new QWidget();
        auto* layout = new QVBoxLayout(content);
        line = new QLabel("short");
        layout->addWidget(line);
        return content;
    };
    auto result = UtilWidgets::normalShowDialog<int>(build, window.get());
    const QWidget* content = UiProbe::topDialog(window.get())->content();
    const int before = content->width();
    line->setText(QString("a much longer line of text ").repeated(4));
    // A layout reacts to the longer text in a later event, so the new width has to be waited for
    // before the position is checked.
    ASSERT_TRUE(waitUntil([&] { return content->width() > before; }));
    EXPECT_EQ(content->geometry().center(), window->rect().center());
    // This content has no button and never uses its closer, so the entry is dismissed from outside
    // to complete the result.
    UiProbe::topDialog(window.get())->dismiss();
    awaitTask(std::move(result));
}

TEST_F(DialogHostTest, EachDialogClosesItsOwnEntry)
{
    // Both dialogs come from the same builder, but each call passes it a closer of its own, so the
    // buttons do not act on the other entry.
    auto lower = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get());
    DialogEntry* lowerEntry = UiProbe::topDialog(window.get());
    auto upper = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get());
    DialogEntry* upperEntry = UiProbe::topDialog(window.get());
    ASSERT_NE(lowerEntry, upperEntry);
    // The lower dialog's own button closes the lower dialog, under the upper one.
    QTest::mouseClick(UiProbe::button(lowerEntry, "Seven"), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(lower)), 7);
    // Closing the lower dialog leaves the upper one open and on top.
    EXPECT_EQ(UiProbe::topDialog(window.get()), upperEntry);
    ASSERT_TRUE(UiProbe::clickButton(upperEntry, "Cancel"));
    EXPECT_EQ(awaitTask(std::move(upper)), std::nullopt);
}

TEST_F(DialogHostTest, KeysStayInsideTheDialog)
{
    auto result = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get(), true);
    DialogEntry* entry = UiProbe::topDialog(window.get());
    // Tab cycles through the dialog's two buttons only.
    QWidget* first = QApplication::focusWidget();
    // The dialog has taken the focus by being shown, without a click.
    ASSERT_TRUE(entry->isAncestorOf(first));
    QTest::keyClick(first, Qt::Key_Tab);
    QWidget* second = QApplication::focusWidget();
    EXPECT_TRUE(entry->isAncestorOf(second));
    EXPECT_NE(first, second);
    // From the last button Tab wraps round to the first instead of moving on to the window
    // beneath.
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    // Esc acts like the click outside that closes this one.
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(result)), std::nullopt);
}

TEST_F(DialogHostTest, AFieldThatTakesTheFocusWhenShownKeepsIt)
{
    CVTextField* field = nullptr;
    const auto build = [&field](DialogCloser<int> close) {
        auto* content = new QWidget();
        auto* layout = new QVBoxLayout(content);
        // A plain field placed first: a host that simply focused the first widget would pick this
        // one and take the focus from the field below.
        layout->addWidget(new QLineEdit());
        field = new CVTextField({.autofocus = true});
        layout->addWidget(field);
        return UtilWidgets::normalDialog(content, "Focus", {.actions = {UtilWidgets::nonDefaultButton([close] { close.cancel(); })}});
    };
    auto result = UtilWidgets::normalShowDialog<int>(build, window.get());
    EXPECT_TRUE(waitUntil([&] { return field->lineEdit()->hasFocus(); }));
    UiProbe::topDialog(window.get())->dismiss();
    awaitTask(std::move(result));
}

TEST_F(DialogHostTest, WindowsHaveHostsOfTheirOwn)
{
    auto other = UiProbe::makeWindow({400, 300});
    auto result = UtilWidgets::normalShowDialog<int>(sevenDialog, other.get());
    EXPECT_EQ(UiProbe::dialogCount(other.get()), 1);
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    ASSERT_TRUE(UiProbe::clickButton(other.get(), "Seven"));
    EXPECT_EQ(awaitTask(std::move(result)), 7);
}

// The result comes at the click; the entry fades out after it, and takes no clicks meanwhile.
TEST_F(DialogHostTest, FadesInAndOutWhileAnimationsRun)
{
    // The destructor switches animations off again even when a failed ASSERT leaves the test
    // early, so the setting does not leak into later tests.
    struct AnimationsOn {
        AnimationsOn() { Animations::setEnabled(true); }
        ~AnimationsOn() { Animations::setEnabled(false); }
    } on;
    auto result = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get());
    // A QPointer turns null when the entry is deleted, which is how the end of the fade is noticed
    // below.
    const QPointer<DialogEntry> entry = UiProbe::topDialog(window.get());
    // The fade is carried by a graphics effect that is removed when the fade-in is done, so its
    // absence marks the end.
    ASSERT_NE(entry->graphicsEffect(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return entry->graphicsEffect() == nullptr; })) << "faded in";
    ASSERT_TRUE(UiProbe::clickButton(entry, "Seven"));
    EXPECT_EQ(awaitTask(std::move(result)), 7);
    EXPECT_FALSE(entry.isNull()) << "still fading out";
    EXPECT_TRUE(entry->testAttribute(Qt::WA_TransparentForMouseEvents));
    // An entry that is fading out no longer counts as an open dialog, though the widget still
    // exists.
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
    ASSERT_TRUE(waitUntil([&] {
        // Qt holds deferred deletions back until control returns to the right event loop, so they
        // are delivered by hand here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return entry.isNull();
    }));
}

TEST_F(DialogHostTest, ADialogGoneWithItsWindowGivesNoValue)
{
    auto result = UtilWidgets::normalShowDialog<int>(sevenDialog, window.get());
    // Destroys the window with the dialog still open. The result must complete even so, or the
    // wait below would have nothing to end it.
    window.reset();
    EXPECT_EQ(awaitTask(std::move(result)), std::nullopt);
}

} // namespace
