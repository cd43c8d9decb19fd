#pragma once

#include <memory>

#include <QWidget>

#include "varnel/view/compare/compare_view.h"

class CompareController;
class QScrollBar;
class TerminalViewController;

// The two sides of a compare next to each other inside the kit's border: the left view, a strip,
// the right view, and the vertical scroll bar that moves both; below them, when asked for, the
// horizontal scroll bar that moves both sideways. Below a height of 5 nothing is shown. The
// compare font and the controller must outlive the views.
class CompareViews : public QWidget {
    Q_OBJECT
public:
    using MenuCallback = CompareView::MenuCallback;

    CompareViews(TerminalViewController& compareFont, CompareController& controller, bool showHorizontalBar,
                 MenuCallback onMenu, QWidget* parent = nullptr);
    ~CompareViews() override;

    CompareView& view(CompareViewSide side) const;
    QScrollBar& verticalBar() const { return *m_verticalBar; }
    // Null without the horizontal bar.
    QScrollBar* horizontalBar() const { return m_horizontalBar; }

    // The views may be given any height, down to none: a pane folds them away.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BarClient;

    void diffDataChanged();
    void scrollByWheel(QWheelEvent* event);

    CompareController& m_controller;
    QWidget* m_border = nullptr;
    CompareView* m_left = nullptr;
    CompareView* m_right = nullptr;
    QScrollBar* m_verticalBar = nullptr;
    QScrollBar* m_horizontalBar = nullptr;
    std::unique_ptr<BarClient> m_verticalClient;
    std::unique_ptr<BarClient> m_horizontalClient;
};
