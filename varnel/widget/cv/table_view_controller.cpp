/*
 * Holds the rows and the selection and announces changes by signals. Row changes are bracketed by
 * a signal before and one after, which the model turns into its begin and end calls. The selection
 * lives twice, as a list for its order and a set for quick lookup, and both must change together.
 */
#include "varnel/widget/cv/table_view_controller.h"

TableViewController::TableViewController(QList<TableHader> headers, QList<TableRow> rows, QObject* parent)
    : QObject(parent)
    , m_headers(std::move(headers))
    , m_rows(std::move(rows))
{
}

void TableViewController::updateRows(QList<TableRow> rows)
{
    Q_EMIT rowsAboutToBeReplaced();
    m_rows = std::move(rows);
    // Old indexes would point at unrelated new rows, so they go before rowsReplaced lets views
    // read again.
    m_selected.clear();
    m_selectedSet.clear();
    Q_EMIT rowsReplaced();
    Q_EMIT changed();
}

int TableViewController::addRows(TableRow row)
{
    const int index = int(m_rows.size());
    Q_EMIT rowAboutToBeAdded(index);
    m_rows.append(std::move(row));
    Q_EMIT rowAdded(index);
    Q_EMIT changed();
    return index;
}

void TableViewController::setSelected(int index, bool selected)
{
    // A duplicate or an index out of range changes nothing, yet the signals below are still sent.
    if (selected && index >= 0 && index < m_rows.size() && !m_selectedSet.contains(index)) {
        m_selected.append(index);
        m_selectedSet.insert(index);
    } else if (!selected && m_selectedSet.remove(index)) {
        m_selected.removeOne(index);
    }
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

void TableViewController::clearSelect()
{
    m_selected.clear();
    m_selectedSet.clear();
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

bool TableViewController::isSelected(int index) const
{
    return m_selectedSet.contains(index);
}

int TableViewController::getFirstSelected() const
{
    return m_selected.isEmpty() ? -1 : m_selected.first();
}
