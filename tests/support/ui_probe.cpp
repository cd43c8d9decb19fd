/*
 * Finds widgets, sends them mouse and key events and reads back what they show, so that tests can
 * act as a user would. Events go straight to the target widget, and dialogs are reached through
 * the window's DialogHost. The UiTest fixture prepares the program's look once, opens a window for
 * each test, and runs deferred deletions before and after closing it. Those deletions matter
 * because a dialog's owner gets its answer only when the dialog is deleted.
 */
#include "tests/support/ui_probe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "tests/support/wait_until.h"
#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/kit_text_rules.h"

namespace UiProbe {

void prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    Themes::lightTheme().install(*qApp);
    installKitTextRules();
    Animations::setEnabled(false);
}

std::unique_ptr<QWidget> makeWindow(QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("testWindow"));
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

QAbstractButton* button(const QWidget* root, const QString& text)
{
    // Hidden buttons are passed over, so a caption that also exists on a page not shown does not
    // match. Among several visible ones the first found wins.
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>()) {
        if (candidate->text() == text && candidate->isVisible())
            return candidate;
    }
    return nullptr;
}

bool clickButton(const QWidget* root, const QString& text)
{
    QAbstractButton* target = button(root, text);
    if (!target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton);
    return true;
}

void clickAt(QWidget* window, QPoint at)
{
    // childAt gives null where no child lies, and the click then goes to the window itself.
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, local);
}

void doubleClick(QWidget* target, QPoint at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

void rightClick(QWidget* target, QPoint at)
{
    QTest::mouseClick(target, Qt::RightButton, {}, at);
}

void hover(QWidget* target, QPoint at)
{
    // A null point means the centre, for example (49, 14) in a widget of 100 by 30. As (0, 0) is
    // the null point, the very corner cannot be asked for.
    const QPointF local = at.isNull() ? QPointF(target->rect().center()) : QPointF(at);
    const QPointF global = target->mapToGlobal(local);
    // Enter comes before the move, as with a real mouse. Both are sent directly, so the system's
    // cursor stays where it is.
    QEnterEvent enter(local, target->mapTo(target->window(), local), global);
    QApplication::sendEvent(target, &enter);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

void leave(QWidget* target)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(target, &leave);
}

void typeInto(QWidget* field, const QString& text)
{
    QTest::keyClicks(field, text);
}

// The timeout applies to each of the three waits on its own, so with 5000 ms a call can take about
// 15 seconds before it gives up.
QString answer(QWidget* over, const QString& button, int timeoutMs)
{
    const auto box = [over] { return UiProbe::topDialog(over); };
    if (!waitUntil([&] { return box() != nullptr; }, timeoutMs))
        return "no box";
    // Read before the click, since the box may be gone afterwards.
    const QString shown = UiProbe::dialogTitle(box()) + ": " + UiProbe::dialogText(box());
    // A box opened just now is laid out when the event loop next runs, and a closed one may linger
    // until it is deleted: the click goes to the open box's button once it has a size.
    DialogEntry* open = box();
    EXPECT_TRUE(waitUntil(
        [&] {
            // Looked up afresh on each try, because the button may not be visible yet when the
            // wait begins.
            const QAbstractButton* target = UiProbe::button(open, button);
            return target && !target->size().isEmpty();
        },
        timeoutMs));
    EXPECT_TRUE(UiProbe::clickButton(open, button)) << button.toStdString();
    // Waits for this box to leave the top, not for the absence of boxes: another may lie beneath
    // it or open in answer to the click.
    EXPECT_TRUE(waitUntil([&] { return box() != open; }, timeoutMs));
    // The box's owner learns its answer when the box is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lets whatever the deletion set off, such as a waiting owner, run before the caller checks
    // the outcome.
    QCoreApplication::processEvents();
    return shown;
}

DialogEntry* topDialog(const QWidget* window)
{
    return DialogHost::of(const_cast<QWidget*>(window)).top();
}

int dialogCount(const QWidget* window)
{
    return int(DialogHost::of(const_cast<QWidget*>(window)).entries().size());
}

QString dialogTitle(const DialogEntry* entry)
{
    const auto* title = entry->findChild<QLabel*>(QStringLiteral("cvDialogTitle"));
    return title ? title->text() : QString();
}

QString dialogText(const DialogEntry* entry)
{
    const auto* message = entry->findChild<QLabel*>(QStringLiteral("cvMessage"));
    return message ? message->text() : QString();
}

QStringList buttonTexts(const DialogEntry* entry)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : entry->findChildren<QAbstractButton*>()) {
        // Buttons without a caption, such as those with only an icon, are left out.
        if (!b->text().isEmpty())
            buttons.append(b);
    }
    // Buttons may sit in different parents, so their left edges are compared in the dialog's own
    // coordinates. With OK at x 220 and Cancel at x 120 the result is Cancel, OK.
    std::sort(buttons.begin(), buttons.end(), [entry](const QAbstractButton* a, const QAbstractButton* b) {
        return a->mapTo(entry, QPoint(0, 0)).x() < b->mapTo(entry, QPoint(0, 0)).x();
    });
    QStringList texts;
    for (const QAbstractButton* b : buttons)
        texts.append(b->text());
    return texts;
}

QColor pixel(QWidget* widget, QPoint at)
{
    // The point counts pixels of the grabbed image, which match the widget's coordinates at a
    // device pixel ratio of 1. A point outside gives an invalid colour.
    return widget->grab().toImage().pixelColor(at);
}

// The old scale is read before the new one is set, so scopes can nest: 0.1 inside 0.5 goes back to
// 0.5 when the inner one ends.
TimingScale::TimingScale(double factor)
    : m_previous(Timings::scale())
{
    Timings::setScale(factor);
}

TimingScale::~TimingScale()
{
    Timings::setScale(m_previous);
}

} // namespace UiProbe

void UiTest::SetUp()
{
    // Must come before the window is made, so that its widgets start with the theme and font.
    UiProbe::prepare();
    // No control starts under a mouse that an earlier test left somewhere.
    QCursor::setPos(-100, -100);
    window = UiProbe::makeWindow();
}

void UiTest::TearDown()
{
    // A box closed during the test tells its owner when it is deleted: let that happen while the
    // window is still there, so that no coroutine is left waiting for an answer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    window.reset();
    // A second round, for objects whose deletion was requested while the window was being
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
