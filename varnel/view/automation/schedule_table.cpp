/*
 * Builds a bordered list with a fixed title above a scrolling body of rows. The constructor lays
 * out the frame once and stores the column shares; setRows() then throws away the old rows and
 * builds new ones with those same shares, so cells line up with their titles. The body's layout is
 * the only record of the rows, and rows() reads them back from it.
 */
#include "varnel/view/automation/schedule_table.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "varnel/widget/cv/list_title.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

// A cell takes its column's share whatever its content asks for; the content keeps its own size.
QWidget* column(QWidget* cell)
{
    auto* box = new QWidget();
    // Ignored makes the layout disregard the cell's width hint; otherwise a long text would widen
    // its column in one row and break the alignment with the title.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cell);
    // A fixed-width cell would be placed in the middle of the spare room; the stretch keeps it at
    // the left edge.
    if (cell->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
        layout->addStretch(1);
    return box;
}

} // namespace

ScheduleTable::ScheduleTable(const QStringList& titles, QList<int> flexes, int height, QWidget* parent)
    : QWidget(parent)
    , m_flexes(std::move(flexes))
    , m_body(new QWidget())
    , m_rows(new QVBoxLayout(m_body))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // This stretch stays the last item and pushes the rows to the top when they do not fill the
    // height.
    m_rows->addStretch(1);
    auto* scroll = new QScrollArea();
    setObjectName(QStringLiteral("scheduleTable"));
    scroll->setObjectName(QStringLiteral("scheduleRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_body);

    auto* inner = new QWidget();
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(1, 1, 1, 1);
    list->setSpacing(0);
    list->addWidget(UtilWidgets::normalListTitle(titles, m_flexes));
    list->addWidget(scroll, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(UtilWidgets::normalBorder(inner));
    setFixedHeight(height);
}

void ScheduleTable::setRows(const QList<QList<QWidget*>>& rows, std::optional<int> selected,
                            const ListRow::Actions& actions)
{
    for (ListRow* row : this->rows()) {
        // deleteLater() only acts once control is back in the event loop, so a row may cause its
        // own replacement from a click handler. Taking it out of the layout now keeps rows() from
        // reporting it meanwhile.
        m_rows->removeWidget(row);
        row->deleteLater();
    }
    for (int i = 0; i < rows.size(); ++i) {
        auto* cells = new QWidget();
        auto* layout = new QHBoxLayout(cells);
        // The title's dividers and gaps, so each cell starts under its title.
        layout->setContentsMargins(0, 0, ListTitle::endGap, 0);
        // The extra pixel stands for the divider between two titles.
        layout->setSpacing(ListTitle::titleGap + 1);
        for (int c = 0; c < rows.at(i).size(); ++c)
            layout->addWidget(column(rows.at(i).at(c)), c < m_flexes.size() ? m_flexes.at(c) : 1);
        // Inserting at i puts each new row ahead of the trailing stretch.
        m_rows->insertWidget(i, UtilWidgets::menuListItem(i, actions.onDoubleTap, actions.onRightTap, actions.onTap,
                                                          selected == i, cells));
    }
}

QList<ListRow*> ScheduleTable::rows() const
{
    QList<ListRow*> found;
    for (int i = 0; i < m_rows->count(); ++i) {
        // The stretch item has no widget, so the cast gives null and it is skipped.
        if (auto* row = dynamic_cast<ListRow*>(m_rows->itemAt(i)->widget()))
            found.append(row);
    }
    return found;
}
