/*
 * Presents the controller's rows and headers as a Qt table model without copying them. Controller
 * signals become the model's reset, insert and data-change notifications, and views read values
 * back through data(). A cell's kind is worked out from the type of its stored value and decides
 * which roles give an answer. Check changes go the other way, through setData to the page's
 * callback.
 */
#include "varnel/widget/cv/table_view_model.h"

#include "varnel/widget/cv/item_tooltip.h"
#include "varnel/widget/cv/table_cells.h"
#include "varnel/widget/cv/table_view_controller.h"

TableViewModel::TableViewModel(TableViewController* controller, QObject* parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
    // Begin and end must enclose the controller's change: the first signal comes while the old
    // rows are still in place, the second when the new ones are.
    connect(controller, &TableViewController::rowsAboutToBeReplaced, this, [this] { beginResetModel(); });
    connect(controller, &TableViewController::rowsReplaced, this, [this] { endResetModel(); });
    connect(controller, &TableViewController::rowAboutToBeAdded, this,
            [this](int index) { beginInsertRows({}, index, index); });
    connect(controller, &TableViewController::rowAdded, this, [this] { endInsertRows(); });
    // The signal does not say which row changed, so the whole table is reported; with no rows
    // there would be no valid last index to name.
    connect(controller, &TableViewController::selectionChanged, this, [this] {
        // Only the rows on screen are drawn again.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {SelectedRole});
    });
}

int TableViewModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0, as does a controller that is gone.
    return parent.isValid() || !m_controller ? 0 : int(m_controller->rows().size());
}

int TableViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_controller ? 0 : int(m_controller->headers().size());
}

QVariant TableViewModel::cell(const QModelIndex& index) const
{
    // A row without this column's key gives an invalid variant, which shows as empty text. at()
    // does no bounds recovery, so callers must pass an index inside the table.
    return m_controller->rows().at(index.row()).value(m_controller->headers().at(index.column()).key);
}

TableViewModel::CellKind TableViewModel::kindOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<IconTextCell>())
        return CellKind::iconText;
    if (value.metaType() == QMetaType::fromType<CheckCell>())
        return CellKind::check;
    return CellKind::text;
}

QString TableViewModel::textOf(const QVariant& value)
{
    return value.isValid() ? value.toString() : QString();
}

QVariant TableViewModel::data(const QModelIndex& index, int role) const
{
    // The row is checked again because an index may have been kept from before the rows were
    // replaced by fewer.
    if (!index.isValid() || !m_controller || index.row() >= rowCount())
        return {};
    // Belongs to the row, so it is answered without looking at the cell.
    if (role == SelectedRole)
        return m_controller->isSelected(index.row());
    const QVariant value = cell(index);
    const CellKind kind = kindOf(value);
    switch (role) {
    case CellKindRole:
        return int(kind);
    case Qt::DisplayRole:
        if (kind == CellKind::iconText)
            return value.value<IconTextCell>().text;
        return kind == CellKind::text ? textOf(value) : QString();
    case Qt::DecorationRole:
        return kind == CellKind::iconText ? QVariant(value.value<IconTextCell>().icon) : QVariant();
    case Qt::CheckStateRole: {
        if (kind != CellKind::check)
            return {};
        const CheckCell check = value.value<CheckCell>();
        // Asks the page on each read; a cell without isChecked shows as unchecked.
        return check.isChecked && check.isChecked() ? Qt::Checked : Qt::Unchecked;
    }
    case ItemTooltip::tooltipRole:
        // A text cell shows its text; an icon and text the tooltip it was given.
        if (kind == CellKind::iconText)
            return value.value<IconTextCell>().tooltip;
        return kind == CellKind::text ? textOf(value) : QString();
    default:
        return {};
    }
}

bool TableViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || !m_controller)
        return false;
    const QVariant current = cell(index);
    if (kindOf(current) != CellKind::check)
        return false;
    // A copy, so the callback stays alive even if it replaces the rows that held it.
    const CheckCell check = current.value<CheckCell>();
    // Becomes invalid when the model resets, which a plain index could not show.
    const QPersistentModelIndex changed(index);
    if (check.onChanged)
        check.onChanged(value.toInt() == Qt::Checked);
    // The page may have replaced the rows meanwhile.
    if (changed.isValid())
        Q_EMIT dataChanged(changed, changed, {Qt::CheckStateRole});
    // Means the request was passed on, not that the page accepted it; the redraw shows what
    // isChecked then says.
    return true;
}

QVariant TableViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_controller || section < 0 ||
        section >= columnCount())
        return {};
    return m_controller->headers().at(section).title;
}

Qt::ItemFlags TableViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are enabled but neither selectable nor editable, since the selection belongs to the
    // controller.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (kindOf(cell(index)) == CellKind::check)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
