/*
 * Stacks the given widgets in one column inside a scroll area and links the choosable ones to the
 * shared keyboard model. The constructor numbers the rows and hands the total to the model in the
 * same pass, so row numbers and the model's range agree. Scrolling and the size hint read the
 * inner column widget afterwards.
 */
#include "varnel/widget/cv/search_dropdown_list_view.h"

#include <cmath>

#include <QScrollBar>
#include <QVBoxLayout>

#include "varnel/widget/cv/customized_scroll_behavior.h"
#include "varnel/widget/cv/search_dropdown_item.h"
#include "varnel/widget/cv/search_dropdown_model.h"

SearchDropdownListView::SearchDropdownListView(const QList<QWidget*>& items, SearchDropdownModel* model,
                                               QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("cvSearchDropdownList"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    CustomizedScrollBehavior{}.applyTo(this, Qt::Vertical);
    CustomizedScrollBehavior{.thumbVisible = false}.applyTo(this, Qt::Horizontal);
    auto* rows = new QWidget();
    rows->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int count = 0;
    for (QWidget* item : items) {
        // Choosable, not choosable, choosable gives 0, -1, 1 and a count of 2.
        if (auto* row = qobject_cast<SearchDropdownItem*>(item))
            row->attach(model, row->canBeChosen() ? count++ : -1);
        layout->addWidget(item);
    }
    // Takes up spare height, so a few rows stay at the top instead of spreading out.
    layout->addStretch(1);
    if (model)
        model->setCount(count);
    setWidget(rows);
    viewport()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
}

void SearchDropdownListView::scrollToRow(const SearchDropdownItem* row)
{
    const int top = row->mapTo(widget(), QPoint(0, 0)).y();
    // With a 200 px viewport and a row top at 500 the value is 500 - 60 = 440; the scroll bar
    // clamps it near either end.
    verticalScrollBar()->setValue(top - int(std::lround(rowAlignment * viewport()->height())));
}

QSize SearchDropdownListView::sizeHint() const
{
    const QSize content = widget()->sizeHint();
    return {content.width(), content.height() + 2 * frameWidth()};
}
