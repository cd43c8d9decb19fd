/*
 * Shows one row of a list and runs its tap action from a mouse press or from the keyboard model.
 * attach ties the row to the model and gives it an index; each changed signal then repaints it,
 * and the row whose index matches scrolls into view and may act. The highlight combines the
 * model's index with the row's own hover state, so two rows can be lit at once.
 */
#include "varnel/widget/cv/search_dropdown_item.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/search_dropdown_list_view.h"
#include "varnel/widget/cv/search_dropdown_model.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kEndInset = 3;
constexpr int kLeadingGap = 3;
constexpr int kDeleteIcon = 16;

} // namespace

SearchDropdownItem::SearchDropdownItem(QWidget* content, SearchDropdownItemOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("cvSearchDropdownItem"));
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(m_options.height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(m_options.leftInset, 0, kEndInset, 0);
    layout->setSpacing(0);
    if (m_options.leading) {
        layout->addWidget(m_options.leading);
        layout->addSpacing(kLeadingGap);
    }
    layout->addWidget(content, 1);
    // A row without a tap action gets no delete button, even when onDelete is set.
    if (canBeChosen() && m_options.onDelete) {
        m_delete = new QToolButton();
        m_delete->setObjectName(QStringLiteral("cvSearchDropdownDelete"));
        m_delete->setFocusPolicy(Qt::NoFocus);
        m_delete->setIcon(CvIcons::icon(QStringLiteral("delete"), {kDeleteIcon, kDeleteIcon}, Qt::black));
        WidgetSpec::normalIconButtonStyle(m_delete);
        m_delete->hide();
        // The handler keeps its own copy of the action and does not read m_options when clicked.
        connect(m_delete, &QToolButton::clicked, this, [remove = m_options.onDelete] { remove(); });
        layout->addWidget(m_delete);
    }
    if (canBeChosen())
        setCursor(Qt::PointingHandCursor);
}

void SearchDropdownItem::attach(SearchDropdownModel* model, int index)
{
    // Without this, attaching again to the same model would connect twice, and one Enter would act
    // twice.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_index = canBeChosen() ? index : -1;
    if (m_model && m_index >= 0)
        connect(m_model, &SearchDropdownModel::changed, this, &SearchDropdownItem::modelChanged);
    update();
}

bool SearchDropdownItem::isHighlighted() const
{
    return canBeChosen() && ((m_model && m_index >= 0 && m_model->index() == m_index) || m_hovered);
}

void SearchDropdownItem::paintEvent(QPaintEvent*)
{
    if (!isHighlighted())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), WidgetSpec::listHoverBackcolor());
}

void SearchDropdownItem::enterEvent(QEnterEvent*)
{
    setHovered(true);
}

void SearchDropdownItem::leaveEvent(QEvent*)
{
    setHovered(false);
}

void SearchDropdownItem::setHovered(bool hovered)
{
    // Rows that cannot be chosen ignore the mouse, so m_hovered stays false for them.
    if (!canBeChosen())
        return;
    m_hovered = hovered;
    if (m_delete)
        m_delete->setVisible(hovered);
    update();
}

void SearchDropdownItem::mousePressEvent(QMouseEvent* event)
{
    // Accepting ends the press here instead of passing it to the parent widgets. The action is
    // then called through a copy, because it may destroy this row together with m_options.
    event->accept();
    // On the press, not the release.
    if (event->button() == Qt::LeftButton && canBeChosen())
        std::function<void()>(m_options.onTap)();
}

void SearchDropdownItem::modelChanged()
{
    // Comes before the index test because the row that has just lost the selection must be
    // repainted too.
    update();
    if (m_model->index() != m_index)
        return;
    // The list view is not the direct parent, or need not be, so the nearest one up the chain is
    // taken; a row outside any list view just does not scroll.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* list = qobject_cast<SearchDropdownListView*>(w)) {
            list->scrollToRow(this);
            break;
        }
    }
    // This stays last, and again calls a copy: the action may delete the row, after which no
    // member can be used. A mere move of the selection does not act.
    if (m_model->action() == SearchDropdownModel::entered)
        std::function<void()>(m_options.onTap)();
}
