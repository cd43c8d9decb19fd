#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include "varnel/widget/cv/table_hader.h"

// A row of a table: each column's value under the column's key.
using TableRow = QVariantMap;

// What a table shows and which of its rows are selected, kept by the page that owns the table;
// the table reads it and writes only the selection. Every change notifies.
class TableViewController : public QObject {
    Q_OBJECT
public:
    TableViewController(QList<TableHader> headers, QList<TableRow> rows, QObject* parent = nullptr);

    const QList<TableHader>& headers() const { return m_headers; }
    const QList<TableRow>& rows() const { return m_rows; }

    // Replaces every row and empties the selection.
    void updateRows(QList<TableRow> rows);
    // Appends a row and gives its index; the selection stays.
    int addRows(TableRow row);
    // Selecting adds a row of the table only; deselecting removes any index. Notifies in either case.
    void setSelected(int index, bool selected);
    void clearSelect();
    bool isSelected(int index) const;
    // In the order they were selected.
    QList<int> getAllSelected() const { return m_selected; }
    // The earliest selected row still selected, -1 for none.
    int getFirstSelected() const;

Q_SIGNALS:
    // After every change.
    void changed();
    // Around a change of the rows, for the table's model.
    void rowsAboutToBeReplaced();
    void rowsReplaced();
    void rowAboutToBeAdded(int index);
    void rowAdded(int index);
    void selectionChanged();

private:
    QList<TableHader> m_headers;
    QList<TableRow> m_rows;
    QList<int> m_selected;
    QSet<int> m_selectedSet;
};
