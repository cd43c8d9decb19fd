#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class TableViewController;

// The table's rows as an item model over its controller: each cell's text, icon or check state,
// and whether its row is selected. It holds nothing of its own.
class TableViewModel : public QAbstractTableModel {
public:
    enum Role {
        // True for the cells of a selected row.
        SelectedRole = Qt::UserRole + 10,
        // Which of the ready-made cells this is, or none.
        CellKindRole,
    };
    enum class CellKind { text, iconText, check };

    explicit TableViewModel(TableViewController* controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text form of a value that is not a ready-made cell; nothing shows as an empty text.
    static QString textOf(const QVariant& value);

private:
    QVariant cell(const QModelIndex& index) const;
    static CellKind kindOf(const QVariant& value);

    QPointer<TableViewController> m_controller;
};
