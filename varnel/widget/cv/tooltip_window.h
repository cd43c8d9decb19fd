#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

class QLabel;

// The one window in which the kit's tooltips appear: the message in the tooltip box, under the
// control it explains.
class TooltipWindow : public QWidget {
public:
    static TooltipWindow& instance();

    // Shows the text for the owner under the anchor, or under an area of it; a later owner takes
    // the window over.
    void showFor(const QObject* owner, const QWidget* anchor, const QString& text, const QRect& area = {});
    // Hides the window when it still shows this owner's text.
    void hideFor(const QObject* owner);

    bool isShowing() const { return isVisible(); }
    // What the mouse does that ends a tooltip's wait and hides it.
    static bool endsTooltip(QEvent::Type type);
    QString text() const;

private:
    TooltipWindow();

    QLabel* m_label;
    const QObject* m_owner = nullptr;
};
