/*
 * Puts a layer over a window that holds one dialog's content, keeps mouse and keys from the window
 * below, and delivers one result. close() and dismiss() both end in finish(), which sets the
 * result, gives the focus back, emits closed() and deletes the entry, after a fade if there is
 * one. m_result doubles as the open flag, so whatever arrives after the first close is ignored.
 */
#include "varnel/widget/cv/dialog_entry.h"

#include <chrono>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include "varnel/widget/cv/animations.h"

namespace {

constexpr std::chrono::milliseconds kFade{200};
// The least room left between a centred dialog and the window's edges.
const QMargins kInsets(40, 24, 40, 24);

// The focus chain is a ring through the whole window, so the walk ends when it is back at root.
// Only descendants that Tab can reach, visible and enabled, are kept, in Tab order.
QList<QWidget*> focusChain(QWidget* root)
{
    QList<QWidget*> chain;
    for (QWidget* w = root->nextInFocusChain(); w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(root) && w->isEnabled())
            chain.append(w);
    }
    return chain;
}

} // namespace

// The focused widget is noted before the entry is shown and can take the focus, so that finish()
// can return to it.
DialogEntry::DialogEntry(QWidget* window, Options options)
    : QWidget(window)
    , m_options(options)
    , m_previousFocus(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("cvDialogEntry"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    show();
    raise();
    if (m_options.fade && Animations::enabled())
        fadeTo(1.0, {});
}

DialogEntry::~DialogEntry()
{
    // Gone with its window: whoever awaits it goes on without a value.
    m_result.set({});
}

void DialogEntry::setContent(QWidget* content)
{
    m_content = content;
    // setParent hides a widget, hence the show() below, which comes after placing so that the
    // content appears in its final place.
    content->setParent(this);
    placeContent();
    content->show();
    // A field that took the focus as it was shown (an autofocus field) keeps it.
    const QWidget* focused = window()->focusWidget();
    if (focused && content->isAncestorOf(focused))
        return;
    const QList<QWidget*> chain = focusChain(this);
    if (chain.isEmpty())
        setFocus(Qt::OtherFocusReason);
    else
        chain.first()->setFocus(Qt::TabFocusReason);
}

void DialogEntry::close(std::any value)
{
    finish(std::move(value));
}

void DialogEntry::dismiss()
{
    finish({});
}

// The search starts at the widget itself and goes up through its parents, so the nearest entry
// wins; null gives null.
DialogEntry* DialogEntry::containing(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* entry = qobject_cast<DialogEntry*>(const_cast<QWidget*>(w)))
            return entry;
    }
    return nullptr;
}

void DialogEntry::finish(std::any value)
{
    if (!isOpen())
        return;
    // Set before anything else, so that a close() made from the focus change or from a closed()
    // handler finds the entry no longer open.
    m_result.set(std::move(value));
    // The entry stays on screen while it fades out, and clicks should already reach the window
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Focus goes back where it was, unless the user is at work in another dialog meanwhile.
    QWidget* focus = QApplication::focusWidget();
    if (m_previousFocus && (!focus || isAncestorOf(focus)))
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
    if (m_options.fade && Animations::enabled())
        fadeTo(0.0, [this] { deleteLater(); });
    else
        deleteLater();
}

void DialogEntry::fadeTo(qreal opacity, std::function<void()> then)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        // The opposite end of the fade: 0 when fading in to 1, and 1 when fading out to 0.
        effect->setOpacity(1.0 - opacity);
        setGraphicsEffect(effect);
    }
    auto* animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(int(Animations::duration(kFade).count()));
    // No start value is set, so the animation begins at the current opacity: a close when the fade
    // in has reached 0.4 goes from 0.4 to 0.
    animation->setEndValue(opacity);
    connect(animation, &QPropertyAnimation::finished, this, [this, opacity, then = std::move(then)] {
        // An effect costs every paint; a shown entry goes without one.
        if (opacity >= 1.0)
            setGraphicsEffect(nullptr);
        if (then)
            then();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool DialogEntry::event(QEvent* event)
{
    // The content asks for room again when its size hint changes.
    if (event->type() == QEvent::LayoutRequest)
        placeContent();
    return QWidget::event(event);
}

void DialogEntry::placeContent()
{
    if (!m_content)
        return;
    if (!m_options.centred) {
        m_content->setGeometry(rect());
        return;
    }
    const QRect room = rect().marginsRemoved(kInsets);
    const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    // In a window of 800 by 600 the room is 720 by 552, so a hint 900 wide is cut to 720. The
    // content's own minimum size wins over the room. The width must be settled first, as the
    // height may depend on it.
    const int width = qBound(m_content->minimumWidth(), qMin(hint.width(), room.width()), m_content->maximumWidth());
    int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : hint.height();
    height = qBound(m_content->minimumHeight(), qMin(height, room.height()), m_content->maximumHeight());
    QRect frame(0, 0, width, height);
    frame.moveCenter(rect().center());
    m_content->setGeometry(frame);
}

void DialogEntry::paintEvent(QPaintEvent*)
{
    if (m_options.dim.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_options.dim);
}

void DialogEntry::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Presses inside the content arrive here only when the content ignored them. Without content,
    // every press counts as outside.
    const bool outside = !m_content || !m_content->geometry().contains(event->position().toPoint());
    if (outside && m_options.closeByOutside)
        dismiss();
}

void DialogEntry::keyPressEvent(QKeyEvent* event)
{
    // No key reaches the window below; Esc acts like a click outside where that closes.
    event->accept();
    if (event->key() == Qt::Key_Escape && m_options.closeByOutside)
        dismiss();
}

// Qt passes an unhandled Tab from a child up to its parents, so it is caught here. Returning true
// even for an empty chain keeps the focus from moving to the window below.
bool DialogEntry::focusNextPrevChild(bool next)
{
    // Tab stays inside the dialog.
    const QList<QWidget*> chain = focusChain(this);
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    // Wraps at both ends: of 3 widgets, forward from the last is (2 + 1) % 3 = 0 and back from the
    // first is (0 + 2) % 3 = 2. If none has the focus, it enters at the end it comes from.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
