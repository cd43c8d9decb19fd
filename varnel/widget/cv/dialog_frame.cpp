/*
 * Builds the usual dialog box: a title bar with a close button, a content area that scrolls when
 * it has to, and an optional row of actions on the right. The close button and Esc both lead to
 * pressClose(), which runs the caller's handler or else dismisses the DialogEntry around the
 * frame. The layout's margins and the painting share frameDecoration(), so that the children lie
 * exactly on the painted box.
 */
#include "varnel/widget/cv/dialog_frame.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/dialog_entry.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kTitleBarHeight = 36;
const QMargins kActionsMargins(15, 10, 15, 15);
constexpr int kActionSpacing = 10;

BoxDecoration frameDecoration()
{
    BoxDecoration box;
    box.color = Qt::white;
    box.radius = WidgetSpec::normalBorderRadius();
    box.shadow = BoxShadow{QColor(0, 0, 0, 50), 16, 0};
    return box;
}

// The primary colour under the title, rounded where the frame is.
class TitleBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The same radius as in frameDecoration(), so that the bar's upper corners follow the
        // frame's.
        const qreal r = WidgetSpec::normalBorderRadius();
        const QRectF bar = rect();
        QPainterPath path;
        path.moveTo(bar.left(), bar.bottom() + 1);
        path.lineTo(bar.left(), bar.top() + r);
        // Qt counts angles counter-clockwise from three o'clock, so starting at 180 with a sweep
        // of -90 runs from the left side up to the top. The lower corners stay square, as the
        // content follows there.
        path.arcTo(QRectF(bar.left(), bar.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(bar.right() + 1 - r, bar.top());
        path.arcTo(QRectF(bar.right() + 1 - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(bar.right() + 1, bar.bottom() + 1);
        path.closeSubpath();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, WidgetSpec::primaryColor());
    }
};

// Scrolls the content when the window is too low for it, and otherwise is exactly its size.
class ContentArea : public QScrollArea {
public:
    explicit ContentArea(QWidget* content)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidgetResizable(true);
        setWidget(content);
        // The viewport paints no background of its own over the frame's white box.
        viewport()->setAutoFillBackground(false);
    }

    // Qt caps a scroll area's own hint, which would make large content scroll even with room to
    // spare. This gives the content's full size, the largest of its three sizes in each direction.
    QSize sizeHint() const override
    {
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).expandedTo(widget()->minimumSize());
    }
    // The width cannot shrink below the content's, since there is no horizontal scroll bar; the
    // height may go down to 0, as the rest can be scrolled.
    QSize minimumSizeHint() const override { return {widget()->minimumSizeHint().width(), 0}; }
    // Passed on from the content, so that DialogEntry::placeContent can get the right height for
    // wrapped text through the frame's layout.
    bool hasHeightForWidth() const override { return widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return widget()->heightForWidth(width); }
};

} // namespace

DialogFrame::DialogFrame(QWidget* content, const QString& title, const QList<QWidget*>& actions,
                         std::function<void()> onPressedClose)
    : m_title(new QLabel(title))
    , m_onPressedClose(std::move(onPressedClose))
{
    setObjectName(QStringLiteral("cvDialogFrame"));
    auto* bar = new TitleBar();
    bar->setFixedHeight(kTitleBarHeight);
    m_title->setObjectName(QStringLiteral("cvDialogTitle"));
    // Markup in a title is shown as it is written, not rendered.
    m_title->setTextFormat(Qt::PlainText);
    auto* close = new QToolButton();
    close->setObjectName(QStringLiteral("cvDialogClose"));
    close->setFixedSize(32, 30);
    close->setIconSize({20, 20});
    close->setIcon(CvIcons::icon(QStringLiteral("close"), {20, 20}, Qt::white));
    // Keeps the button out of the Tab chain, so that DialogEntry gives the first focus to the
    // content or an action instead.
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &DialogFrame::pressClose);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(15, 0, 3, 0);
    barLayout->addWidget(m_title, 1);
    barLayout->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(frameDecoration().shadowMargins());
    layout->setSpacing(0);
    layout->addWidget(bar);
    // The content takes all the spare height; the bar's height is fixed.
    layout->addWidget(new ContentArea(content), 1);
    if (!actions.isEmpty()) {
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("cvDialogActions"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(kActionsMargins);
        rowLayout->setSpacing(kActionSpacing);
        // The stretch in front pushes the actions to the end of the row, in the order the caller
        // gave them.
        rowLayout->addStretch(1);
        for (QWidget* action : actions)
            rowLayout->addWidget(action);
        layout->addWidget(row);
    }
}

QString DialogFrame::title() const
{
    return m_title->text();
}

void DialogFrame::pressClose()
{
    // A handler replaces the default, so it has to close the dialog itself if that is wanted.
    // Without one, a frame outside any entry does nothing.
    if (m_onPressedClose) {
        m_onPressedClose();
        return;
    }
    if (DialogEntry* entry = DialogEntry::containing(this))
        entry->dismiss();
}

void DialogFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const BoxDecoration box = frameDecoration();
    box.paint(painter, rect().marginsRemoved(box.shadowMargins()));
}

void DialogFrame::keyPressEvent(QKeyEvent* event)
{
    // Handled here before it can reach the entry, so Esc works even where closeByOutside is off.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        pressClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DialogFrame::mousePressEvent(QMouseEvent* event)
{
    // A press inside the frame is never a press outside the dialog.
    event->accept();
}
