#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPainter;

// The header of a list: bold titles taking their shares of the width, with a vertical line after
// every title but the last, on the header colour with a line under it.
class ListTitle : public QWidget {
public:
    ListTitle(const QStringList& titles, const QList<int>& flexes, QWidget* parent = nullptr);

    // The header's ground and the line under it, for every list and table header.
    static void paintBackground(QPainter& painter, const QRect& area);
    // A title's text style.
    static QFont titleFont(const QFont& base);

    static constexpr int titleHeight = 36;
    static constexpr int dividerHeight = 28;
    static constexpr int titleGap = 10;
    static constexpr int endGap = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
};
