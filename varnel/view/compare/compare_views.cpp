/*
 * Lays out the two sides with a separator and scroll bars, and ties the bars to the controller in
 * both directions. A bar's new value sets the controller's offset, while the controller moves a
 * bar through its attached client. Changes in the controller or the left terminal recompute the
 * ranges. Wheel events over either side are redirected to a bar, so both sides scroll together.
 * The controller must outlive this widget, whose destructor detaches what the constructor
 * attached.
 */
#include "varnel/view/compare/compare_views.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "varnel/compare/compare_controller.h"
#include "varnel/widget/cv/customized_scroll_behavior.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int stripWidth = 10;
constexpr int shownFromHeight = 5;
constexpr QRgb separatorColor = 0xFFF4F4F4;

// Thumb always shown, 10 thick with round ends.
constexpr CustomizedScrollBehavior barBehavior{.thumbVisible = true, .thickness = 10, .radius = 5};

} // namespace

// A scroll bar in rows or columns as the controller moves it; its range follows the controller.
class CompareViews::BarClient : public CompareScrollController::Client {
public:
    // Range and page are functions rather than numbers, so each update reads the controller's
    // current sizes.
    BarClient(QScrollBar& bar, std::function<int()> range, std::function<int()> page)
        : m_bar(bar), m_range(std::move(range)), m_page(std::move(page))
    {
        // As the kit's bars, shown only when there is something to scroll; the room stays, so the
        // views keep their size and the ranges do not move with the bar.
        QSizePolicy policy = m_bar.sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_bar.setSizePolicy(policy);
    }

    double maxScrollExtent() const override { return m_range(); }

    void jumpTo(double offset) override
    {
        // The bar clamps values to its range, so the range must be current first: with an old
        // maximum of 0, a jump to 40 would end at 0.
        updateRange();
        // Rounds up to a whole row or column, so 12.2 becomes 13. The small subtraction keeps
        // floating-point noise such as 12.0000000001 at 12.
        m_bar.setValue(static_cast<int>(std::ceil(offset - 1e-9)));
    }

    void updateRange()
    {
        const int range = m_range();
        // When the range shrinks below the current value, the bar clamps it and reports the
        // change: at 80 with a new maximum of 50 it moves to 50, and the controller's offset
        // follows.
        m_bar.setRange(0, range);
        // Stays at least 1 even while the view has no height or width yet.
        m_bar.setPageStep(std::max(1, m_page()));
        m_bar.setVisible(range > 0);
    }

private:
    QScrollBar& m_bar;
    std::function<int()> m_range;
    std::function<int()> m_page;
};

CompareViews::CompareViews(TerminalViewController& compareFont, CompareController& controller, bool showHorizontalBar,
                           MenuCallback onMenu, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    auto* inside = new QWidget();
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_border = UtilWidgets::normalBorder(inside);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_border);

    auto* sides = new QWidget(inside);
    auto* row = new QHBoxLayout(sides);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_left = new CompareView(compareFont, controller.getTerminal(CompareViewSide::Left), controller,
                             CompareViewSide::Left, onMenu, sides);
    m_left->setObjectName(QStringLiteral("compareViewLeft"));
    m_right = new CompareView(compareFont, controller.getTerminal(CompareViewSide::Right), controller,
                              CompareViewSide::Right, onMenu, sides);
    m_right->setObjectName(QStringLiteral("compareViewRight"));
    auto* separator = new QWidget(sides);
    separator->setFixedWidth(stripWidth);
    separator->setAutoFillBackground(true);
    QPalette palette = separator->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(separatorColor));
    separator->setPalette(palette);
    m_verticalBar = new QScrollBar(Qt::Vertical, sides);
    m_verticalBar->setObjectName(QStringLiteral("compareVerticalBar"));
    m_verticalBar->setFixedWidth(barBehavior.thickness);
    barBehavior.styleBar(m_verticalBar);
    // Equal stretch gives both sides the same width; the separator and the bar keep their fixed
    // widths.
    row->addWidget(m_left, 1);
    row->addWidget(separator);
    row->addWidget(m_right, 1);
    row->addWidget(m_verticalBar);
    column->addWidget(sides, 1);

    // The range is the number of rows that do not fit: 120 rows in a view of 15 give 105, and a
    // result shorter than the view gives 0.
    m_verticalClient = std::make_unique<BarClient>(
        *m_verticalBar, [&controller] { return std::max(0, controller.height() - controller.viewHeight()); },
        [&controller] { return controller.viewHeight(); });
    controller.vScrollController().attach(m_verticalClient.get());
    // Qt emits this only when the value really changes, so a jump back to the value the bar
    // already has ends the round trip.
    connect(m_verticalBar, &QScrollBar::valueChanged, this,
            [this](int value) { m_controller.setScrollOffsetFromTop(value); });

    // Without this flag neither the horizontal bar nor its client is created, which is why later
    // code tests them before use.
    if (showHorizontalBar) {
        m_horizontalBar = new QScrollBar(Qt::Horizontal, inside);
        m_horizontalBar->setObjectName(QStringLiteral("compareHorizontalBar"));
        m_horizontalBar->setFixedHeight(barBehavior.thickness);
        barBehavior.styleBar(m_horizontalBar);
        column->addWidget(m_horizontalBar);
        m_horizontalClient = std::make_unique<BarClient>(
            *m_horizontalBar, [&controller] { return std::max(0, controller.maxRowWidth() - controller.viewWidth()); },
            [&controller] { return controller.viewWidth(); });
        controller.hScrollController().attach(m_horizontalClient.get());
        connect(m_horizontalBar, &QScrollBar::valueChanged, this,
                [this](int value) { m_controller.setLeftOffset(value); });
    }

    // The wheel over either side moves the bar both follow.
    m_left->installEventFilter(this);
    m_right->installEventFilter(this);

    // Comes after the clients are attached, so that the bars can take part in the reset.
    m_controller.resetScroll();
    connect(&m_controller, &CompareController::changed, this, &CompareViews::diffDataChanged);
    // Rows rebuilt change the ranges too; every rebuild refreshes the terminals.
    m_controller.terminalLeft().addListener(this, [this] { diffDataChanged(); });
    // Sets the first ranges and bar visibility without waiting for a change.
    diffDataChanged();
}

CompareViews::~CompareViews()
{
    // The clients are members and still exist while this body runs, so they can be detached before
    // they are destroyed.
    m_controller.terminalLeft().removeListener(this);
    m_controller.vScrollController().detach(m_verticalClient.get());
    if (m_horizontalClient)
        m_controller.hScrollController().detach(m_horizontalClient.get());
}

CompareView& CompareViews::view(CompareViewSide side) const
{
    return side == CompareViewSide::Left ? *m_left : *m_right;
}

void CompareViews::diffDataChanged()
{
    m_verticalClient->updateRange();
    if (m_horizontalClient)
        m_horizontalClient->updateRange();
}

void CompareViews::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At a height of 4 the border and everything inside it are hidden; from 5 on they show.
    m_border->setVisible(height() >= shownFromHeight);
}

bool CompareViews::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && (watched == m_left || watched == m_right)) {
        scrollByWheel(static_cast<QWheelEvent*>(event));
        // Filters the event out, so the side itself does not receive it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CompareViews::scrollByWheel(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // The horizontal bar is chosen only when the sideways part is strictly larger: (120, 30) goes
    // to it, while (120, 120) goes to the vertical bar, as does every wheel event when there is no
    // horizontal bar.
    QScrollBar* bar = m_horizontalBar && std::abs(delta.x()) > std::abs(delta.y()) ? m_horizontalBar : m_verticalBar;
    // Delivered synchronously, so the bar applies its own wheel steps and its value change moves
    // the controller before this returns.
    QCoreApplication::sendEvent(bar, event);
}
