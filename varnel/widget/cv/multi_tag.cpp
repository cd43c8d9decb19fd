/*
 * Shows the last tag in a strip and opens the full list as a card floating in the same window.
 * Resting on the "..." chip starts the strip's opening timer; leaving the chip or the card starts
 * the closing timer, which is shared by the process, and entering the card stops it. Deleting from
 * either place goes through remove(), which closes the card, waits for the owner's answer and only
 * then changes the tags and rebuilds the strip.
 */
#include "varnel/widget/cv/multi_tag.h"

#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/detached_task.h"
#include "varnel/widget/cv/tag.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kListRightOfPointer = 20;
constexpr int kListSpacing = 4;

// The one floating list of the process, its shown flag and its closing timer.
struct FloatingList {
    // The card is a child of the window it floats in and may be destroyed with it, so the pointer
    // has to clear itself.
    QPointer<QWidget> card;
    bool shown = false;
    QTimer closing;

    FloatingList()
    {
        closing.setSingleShot(true);
        QObject::connect(&closing, &QTimer::timeout, [this] { close(); });
    }

    void startClosing() { closing.start(Timings::scaled(std::chrono::milliseconds(MultiTag::closeAfterMs))); }

    void close()
    {
        // Deleted later, not at once: a delete button on this very card may be what called, by way
        // of remove().
        if (shown && card)
            card->deleteLater();
        card = nullptr;
        shown = false;
        closing.stop();
    }

    static FloatingList& instance()
    {
        // Created on first use and never deleted, so its timer is not torn down among the statics
        // at exit, after the application object.
        static FloatingList* const list = new FloatingList();
        return *list;
    }
};

// The raised card of the floating list; the mouse on it keeps it open.
class Card : public DecoratedBox {
public:
    Card(QWidget* column, QWidget* window)
        : DecoratedBox(WidgetSpec::raisedDecoration(WidgetSpec::normalBorderRadius()), QMargins(8, 8, 8, 8), column, window)
    {
        setObjectName(QStringLiteral("cvTagList"));
    }

protected:
    void enterEvent(QEnterEvent*) override { FloatingList::instance().closing.stop(); }
    void leaveEvent(QEvent*) override { FloatingList::instance().startClosing(); }
};

} // namespace

MultiTag::MultiTag(QList<CVTagInfo> tags, Delete onDelete, QWidget* parent)
    : QWidget(parent)
    , m_tags(std::move(tags))
    , m_onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("cvMultiTag"));
    m_openTimer.setSingleShot(true);
    connect(&m_openTimer, &QTimer::timeout, this, [this] {
        // Leaving the chip does not stop the timer, so it may still fire; the flag then keeps the
        // list from opening.
        if (!m_hovering)
            return;
        m_openedByHover = true;
        openList();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kListSpacing);
    rebuild();
}

QWidget* MultiTag::floatingList()
{
    const FloatingList& list = FloatingList::instance();
    return list.shown ? list.card.data() : nullptr;
}

void MultiTag::closeFloatingList()
{
    FloatingList::instance().close();
}

std::function<void()> MultiTag::deleteActionFor(const QString& id)
{
    // An empty function tells the Tag that there is nothing to delete with.
    if (!m_onDelete)
        return {};
    // Chips on the floating card belong to the window, not to the strip, so their action must
    // check that the strip still exists.
    return [self = QPointer<MultiTag>(this), id] {
        if (self)
            runDetached(self->remove(id));
    };
}

void MultiTag::rebuild()
{
    QLayout* row = layout();
    // A chip's own click may be what got here: the old chips go once it is over.
    while (QLayoutItem* item = row->takeAt(0)) {
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // The old chip is on its way out, so the hover state and the pending opening that belonged to
    // it go too.
    m_more = nullptr;
    m_hovering = false;
    m_openTimer.stop();
    if (m_tags.isEmpty())
        return;
    const CVTagInfo& last = m_tags.last();
    row->addWidget(new Tag(last, stripLabelLength, deleteActionFor(last.id)));
    if (m_tags.size() > 1) {
        m_more = new TagChip(QStringLiteral("..."));
        m_more->setObjectName(QStringLiteral("cvTagMore"));
        m_more->installEventFilter(this);
        row->addWidget(m_more);
    }
}

bool MultiTag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_more)
        return false;
    if (event->type() == QEvent::Enter) {
        m_hovering = true;
        // Kept in window coordinates because the card is placed as a child of the window.
        m_keptPosition = m_more->mapTo(window(), static_cast<QEnterEvent*>(event)->position().toPoint());
        m_openTimer.start(Timings::scaled(std::chrono::milliseconds(openAfterMs)));
    } else if (event->type() == QEvent::Leave) {
        m_hovering = false;
        // Only a list opened by this hover starts closing, and the exchange makes that happen
        // once. The delay leaves time to move the mouse onto the card.
        if (std::exchange(m_openedByHover, false))
            FloatingList::instance().startClosing();
    }
    return false;
}

void MultiTag::openList()
{
    FloatingList& list = FloatingList::instance();
    // Closes the list of any strip, and stops a closing timer that would otherwise take down the
    // new card.
    list.close();
    auto* column = new QWidget();
    auto* tags = new QVBoxLayout(column);
    tags->setContentsMargins(0, 0, 0, 0);
    tags->setSpacing(kListSpacing);
    for (const CVTagInfo& tag : std::as_const(m_tags))
        tags->addWidget(new Tag(tag, listLabelLength, deleteActionFor(tag.id)), 0, Qt::AlignLeft);
    auto* card = new Card(column, window());
    card->adjustSize();
    const QMargins shadow = card->decoration().shadowMargins();
    // With the pointer at (400, 300) and a last height of 100, the corner comes to (420, 250),
    // then moves back by the shadow margins, as the card's widget includes its shadow.
    card->move(m_keptPosition + QPoint(kListRightOfPointer, -int(m_lastListHeight / 2)) -
               QPoint(shadow.left(), shadow.top()));
    card->show();
    card->raise();
    list.card = card;
    list.shown = true;
    // Drawn now: its height places the next list.
    m_lastListHeight = card->boxRect().height();
}

QCoro::Task<> MultiTag::remove(QString id)
{
    closeFloatingList();
    const QPointer<MultiTag> self(this);
    // A copy in the coroutine's frame, since the strip and its m_onDelete may be destroyed while
    // the deletion is awaited.
    const Delete run = m_onDelete;
    auto deleting = run(id);
    const bool deleted = co_await std::move(deleting);
    if (!deleted || !self)
        co_return;
    // By id, not by the place it had: another delete or a refresh may have moved it meanwhile.
    if (m_tags.removeIf([&id](const CVTagInfo& tag) { return tag.id == id; }) == 0)
        co_return;
    rebuild();
    // Emitted after the rebuild, so a slot sees tags() without the id; nothing after it touches
    // the strip.
    Q_EMIT tagRemoved(id);
}
