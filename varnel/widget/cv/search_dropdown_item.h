#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class QToolButton;
class SearchDropdownModel;

struct SearchDropdownItemOptions {
    // Before the content (an icon).
    QWidget* leading = nullptr;
    int leftInset = 10;
    int height = 25;
    // Without it the row cannot be chosen (headers, hints, dividers).
    std::function<void()> onTap{};
    // With it, and with an action, a delete button shows while the mouse is over the row.
    std::function<void()> onDelete{};
};

// One row of a search drop-down's list. A row that can be chosen gets its index among such rows
// from the list, shows the hover colour while it is the keyboard's row or under the mouse, acts on
// a press, and acts when Enter is pressed while it is the keyboard's row.
class SearchDropdownItem : public QWidget {
    Q_OBJECT
public:
    explicit SearchDropdownItem(QWidget* content, SearchDropdownItemOptions options = {}, QWidget* parent = nullptr);

    bool canBeChosen() const { return bool(m_options.onTap); }
    // -1 until the list gives it one, and always for a row that cannot be chosen.
    int index() const { return m_index; }
    SearchDropdownModel* model() const { return m_model; }
    // Set by the list.
    void attach(SearchDropdownModel* model, int index);

    bool isHighlighted() const;
    // Null without a delete action or without a tap action.
    QToolButton* deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void modelChanged();
    void setHovered(bool hovered);

    SearchDropdownItemOptions m_options;
    QPointer<SearchDropdownModel> m_model;
    int m_index = -1;
    bool m_hovered = false;
    QToolButton* m_delete = nullptr;
};
