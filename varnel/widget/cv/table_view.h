#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "varnel/widget/cv/cv_menu_item.h"
#include "varnel/widget/cv/table_hader.h"

class QTableView;
class TableViewController;
class TableViewModel;

struct TableViewOptions {
    bool showTitle = true;
    // Ctrl+click then adds a row to the selection or takes it out.
    bool enableMultiSelect = false;
    // The items of the menu a right click on a row opens; no menu without it.
    std::function<QList<CVMenuItem>(int row)> contextMenuBuilder{};
    // With it, a click waits the double-click time, so that a double click never selects.
    std::function<void(int row)> onDoubleTap{};
};

// The kit's table: a title row and zebra rows of proportional columns in the standard border,
// over a controller that the page keeps. Only the rows on screen are ever drawn.
class TableView : public QWidget {
public:
    TableView(TableViewController* controller, TableViewOptions options = {}, QWidget* parent = nullptr);
    ~TableView() override;

    TableViewController* controller() const { return m_controller; }
    QTableView* grid() const;
    // The row under the mouse, -1 for none.
    int hoveredRow() const { return m_hoveredRow; }

    // The width of each column in a table this wide: the columns with a share divide what the others'
    // content, the gap after every cell and the insets at the row's ends leave.
    static QList<int> columnWidths(int width, const QList<TableHader>& headers, const QList<int>& naturalWidths);

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Grid;
    friend class Grid;

    void click(int row, bool command);
    void rightClick(int row, const QPoint& globalPos);
    void setHoveredRow(int row);
    void layoutColumns();

    QPointer<TableViewController> m_controller;
    TableViewOptions m_options;
    TableViewModel* m_model;
    Grid* m_grid;
    int m_hoveredRow = -1;
};
