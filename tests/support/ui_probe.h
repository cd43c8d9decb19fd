#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "tests/support/wait_until.h"
#include "varnel/widget/cv/dialog_entry.h"

// Drives real widgets on the offscreen platform the way a user would: find by objectName, click
// by caption or at a point (hit-tested like a real click), type, and answer dialogs through the
// window's dialog host. waitUntil (wait_until.h) waits for what follows.
namespace UiProbe {

// Once per program: the client's theme, DejaVu Sans as the font, animations off.
void prepare();
// A shown top-level window of the tests' fixed size.
std::unique_ptr<QWidget> makeWindow(QSize size = {1280, 800});

template <typename T = QWidget>
T* find(const QWidget* root, const QString& objectName)
{
    return root->findChild<T*>(objectName);
}

// The visible button with exactly this caption, or null.
QAbstractButton* button(const QWidget* root, const QString& text);
// Clicks the visible button with this caption; false when there is none.
bool clickButton(const QWidget* root, const QString& text);
// A left click at a point of the window, delivered to the widget that is there.
void clickAt(QWidget* window, QPoint at);
// A left double click as a user makes it: press, release, the second press, release.
void doubleClick(QWidget* target, QPoint at);
// A right click: the press and the release of the secondary button.
void rightClick(QWidget* target, QPoint at);
// The mouse comes onto the widget at a point (it enters and moves there), or leaves it.
void hover(QWidget* target, QPoint at = {});
void leave(QWidget* target);
// Types the text into the field as keystrokes.
void typeInto(QWidget* field, const QString& text);

// The window's topmost open dialog, or null; its title, message and buttons (left to right).
DialogEntry* topDialog(const QWidget* window);
int dialogCount(const QWidget* window);
QString dialogTitle(const DialogEntry* entry);
QString dialogText(const DialogEntry* entry);
QStringList buttonTexts(const DialogEntry* entry);
// Waits for a box over the window, gives its title and text ("Title: text") and closes it with
// the button; "no box" when none came.
QString answer(QWidget* over, const QString& button, int timeoutMs = 5000);

// The colour of one pixel of what the widget shows.
QColor pixel(QWidget* widget, QPoint at);

// Runs the kit's delays at a fraction of their length while it lives.
class TimingScale {
public:
    explicit TimingScale(double factor);
    ~TimingScale();

private:
    double m_previous;
};

} // namespace UiProbe

// A suite of widget tests over one shown window, made anew for each test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<QWidget> window;
};
