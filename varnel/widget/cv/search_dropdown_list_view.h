#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class SearchDropdownItem;
class SearchDropdownModel;

// The list of a search drop-down: its rows in order, only as high as they are. The rows that can be
// chosen are numbered 0 to count - 1 for the keyboard, whatever headers or dividers lie between.
// Its rows are the owner's controls, and the owner's limits keep them few.
class SearchDropdownListView : public QScrollArea {
    Q_OBJECT
public:
    SearchDropdownListView(const QList<QWidget*>& items, SearchDropdownModel* model, QWidget* parent = nullptr);

    // Scrolls at once so that the row's top sits 30 % down the visible part.
    void scrollToRow(const SearchDropdownItem* row);

    QSize sizeHint() const override;

    static constexpr double rowAlignment = 0.3;

private:
    QPointer<SearchDropdownModel> m_model;
};
