#pragma once

#include <optional>

#include <QList>
#include <QStringList>
#include <QWidget>

#include "varnel/widget/cv/list_row.h"

class QVBoxLayout;

// The list of the schedule pages: the kit's list title over rows of cells in the same shares of
// the width, in a border, scrolling when the rows do not fit. The owner remakes the rows whenever
// what they show changes.
class ScheduleTable : public QWidget {
public:
    ScheduleTable(const QStringList& titles, QList<int> flexes, int height, QWidget* parent = nullptr);

    // One list of cells per row, in the title's columns; the cells become the rows' children.
    void setRows(const QList<QList<QWidget*>>& rows, std::optional<int> selected, const ListRow::Actions& actions);
    QList<ListRow*> rows() const;

private:
    QList<int> m_flexes;
    QWidget* m_body;
    QVBoxLayout* m_rows;
};
