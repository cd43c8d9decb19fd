/*
 * Shows an owner-built list in a box over the window while the line edit has the focus, and runs
 * the owner's search after a pause in typing. Focus events reach showDropdown and hideDropdown
 * through the event filter; typing goes through onInput to the timer and then to search, which
 * stores the results and has redrawList call the builder again. A null m_overlay means that no
 * list is shown, and redrawing then does nothing. Searches are numbered by m_searches, so late
 * results of an older one are dropped.
 */
#include "varnel/widget/cv/search_dropdown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/detached_task.h"
#include "varnel/widget/cv/search_dropdown_model.h"
#include "varnel/widget/cv/search_text_field.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kListLeft = 2;
constexpr int kListGap = 5;
constexpr int kFieldHeight = 30;

} // namespace

SearchDropdown::SearchDropdown(ListBuilder listBuilder, std::function<void()> onClear, Search onSearch,
                               const QString& placeholder, SearchDropdownOptions options, QWidget* parent)
    : QWidget(parent)
    , m_listBuilder(std::move(listBuilder))
    , m_onClear(std::move(onClear))
    , m_onSearch(std::move(onSearch))
    , m_options(std::move(options))
    , m_model(m_options.model)
{
    setObjectName(QStringLiteral("cvSearchDropdown"));
    m_field = new SearchTextField({.enableSearch = m_options.enableSearch,
                                   .placeholder = placeholder,
                                   .placeholderStyle = TextStyle::of(14, Qt::gray),
                                   .textStyle = TextStyle::of(14),
                                   .onChanged = [this](const QString&) { onInput(); },
                                   .onClear = [this] { clear(); }});
    m_field->setFixedHeight(kFieldHeight);
    setFocusProxy(m_field);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { runDetached(search()); });
    // The line edit is watched for focus and keys, the field around it for moves and resizes that
    // the list has to follow.
    lineEdit()->installEventFilter(this);
    m_field->installEventFilter(this);
}

SearchDropdown::~SearchDropdown()
{
    // The box is a child of the window, not of this widget, and would stay behind in it. If the
    // window went first, the QPointer is already null.
    delete m_overlay;
}

QLineEdit* SearchDropdown::lineEdit() const
{
    return m_field->lineEdit();
}

QString SearchDropdown::text() const
{
    return m_field->text();
}

void SearchDropdown::setText(const QString& text)
{
    m_field->setText(text);
}

void SearchDropdown::searchNow()
{
    // Otherwise a pause still being timed would start a second search for the same text.
    m_searchTimer.stop();
    runDetached(search());
}

QWidget* SearchDropdown::listBox() const
{
    return m_overlay;
}

void SearchDropdown::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Owners show recent items from this first search, made with nothing typed.
    if (std::exchange(m_firstRefresh, false))
        onInput();
}

void SearchDropdown::onInput()
{
    // Rows that depend on the text's length change while typing.
    redrawList();
    setInputEndTimer();
}

void SearchDropdown::setInputEndTimer()
{
    // Starting a running timer restarts it: with an unscaled delay, keystrokes at 0 and 300 ms
    // lead to one search at 800 ms.
    m_searchTimer.start(Timings::scaled(searchDelay));
}

QCoro::Task<> SearchDropdown::search()
{
    const int attempt = ++m_searches;
    // The widget may be destroyed while the search is awaited. After that no member may be
    // touched, so self is tested before m_searches.
    const QPointer<SearchDropdown> self(this);
    // The copy lives in the coroutine's frame, so the callable and its captures outlast the widget
    // if the search is still running.
    const Search run = m_onSearch;
    auto searching = run();
    // Owners show a progress row while their search runs.
    redrawList();
    const Results results = co_await std::move(searching);
    // A newer search has started meanwhile: its results are the ones to show.
    if (!self || attempt != m_searches)
        co_return;
    // With empty results nothing is stored, but the list is still redrawn, which replaces what was
    // drawn while the search ran.
    if (results)
        results();
    // The index counts rows of the old list, so it is reset before the new rows are built.
    if (m_model)
        m_model->resetIndex();
    redrawList();
}

bool SearchDropdown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::FocusIn:
            showDropdown();
            break;
        case QEvent::FocusOut:
            // The field's own context menu leaves the list where it is.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                hideDropdown();
            break;
        case QEvent::KeyPress:
            return onKey(static_cast<QKeyEvent*>(event));
        default:
            break;
        }
    } else if ((watched == m_window || watched == m_field) &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeList();
    }
    return false;
}

bool SearchDropdown::onKey(QKeyEvent* event)
{
    // A key held down moves by one row: its repeats go on to the line edit. Repeats of Return
    // choose no row again but still submit.
    const bool forList = isListShown() && m_model && !event->isAutoRepeat();
    switch (event->key()) {
    case Qt::Key_Down:
        if (!forList)
            return false;
        m_model->selectNext();
        return true;
    case Qt::Key_Up:
        if (!forList)
            return false;
        m_model->selectPrevois();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The keypad's Enter only submits. The row that acts may take the drop-down away.
        const QPointer<SearchDropdown> self(this);
        if (forList && event->key() == Qt::Key_Return)
            m_model->enterSelection();
        if (self)
            submit();
        // The line edit does not get the key, so its own returnPressed signal is not sent.
        return true;
    }
    default:
        return false;
    }
}

// An onSubmitted callback replaces the rest: whether the list then closes is up to the owner.
void SearchDropdown::submit()
{
    if (m_options.onSubmitted) {
        m_options.onSubmitted(text());
        return;
    }
    // An empty choice keeps the list open; a chosen row has acted, and the list closes.
    if (!m_model || m_model->index() < 0) {
        lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Losing the focus comes back through eventFilter as FocusOut, and that hides the list.
    lineEdit()->clearFocus();
}

void SearchDropdown::clear()
{
    if (m_onClear)
        m_onClear();
    // The text is emptied before the redraw, so a builder that reads it sees the cleared field.
    setText(QString());
    redrawList();
}

void SearchDropdown::showDropdown()
{
    // The focus can come in while a list is still shown, as after the field's context menu; the
    // old box goes first so that two do not pile up.
    hideDropdown();
    m_window = window();
    m_window->installEventFilter(this);
    auto* holder = new QWidget();
    holder->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // As a child of the window the box can reach beyond this widget, whose height is fixed to the
    // field. The holder inside it stays while redrawList swaps its content.
    m_overlay = new DecoratedBox(WidgetSpec::raisedDecoration(), {}, holder, m_window);
    m_overlay->setObjectName(QStringLiteral("cvSearchDropdownBox"));
    m_overlay->setFocusPolicy(Qt::NoFocus);
    m_overlay->show();
    m_overlay->raise();
    redrawList();
}

void SearchDropdown::hideDropdown()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_overlay) {
        // A row's press may be what closes the list: the box goes once that press is over.
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    // The deletion is deferred, but the pointers are cleared at once, so isListShown is false from
    // here on.
    m_overlay = nullptr;
    m_content = nullptr;
}

void SearchDropdown::redrawList()
{
    if (!m_overlay)
        return;
    QWidget* holder = m_overlay->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_content) {
        // The old rows are hidden now and deleted later, because the redraw may have been asked
        // for by one of them in the middle of its own handler.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = m_listBuilder ? m_listBuilder() : new QWidget();
    // The list must not take the focus from the line edit, as that would close it.
    m_content->setFocusPolicy(Qt::NoFocus);
    holder->layout()->addWidget(m_content);
    placeList();
}

void SearchDropdown::placeList()
{
    if (!m_overlay || !m_content || !m_window)
        return;
    // mapTo needs m_window to be an ancestor of the field. A field 200 px wide and 30 high at (10,
    // 40) puts the box at (12, 75), 196 wide; content that wants 420 px of height gets 300.
    const QPoint topLeft = m_field->mapTo(m_window, QPoint(kListLeft, m_field->height() + kListGap));
    const int width = m_options.listWidth.value_or(m_field->width() - 2 * kListLeft);
    const int height = qMin(maxListHeight, m_content->sizeHint().height());
    const QRect box(topLeft, QSize(width, height));
    // The widget is larger than the box by the shadow's margins, so the box itself lands on the
    // computed place.
    m_overlay->setGeometry(box.marginsAdded(m_overlay->decoration().shadowMargins()));
    m_overlay->raise();
}
