#pragma once

#include <QHeaderView>

// A table's title row: each column's title in bold over the column, a vertical line between two
// columns, on the list header's ground. Titles are never clicked.
class TableTitle : public QHeaderView {
public:
    explicit TableTitle(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
