#pragma once

#include <functional>

#include <QWidget>

class Link;
class QToolButton;

// A link cut to 25 characters, with the whole text in a tooltip when cut, and, with a delete
// action, a delete button beside it while the mouse is over the row.
class LinkWithDelete : public QWidget {
public:
    LinkWithDelete(const QString& text, std::function<void()> onPressed, std::function<void()> onDelete = {},
                   QWidget* parent = nullptr);

    Link* link() const { return m_link; }
    // Null without a delete action.
    QToolButton* deleteButton() const { return m_delete; }
    bool hovered() const { return m_hovered; }

    static constexpr int maxLength = 25;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    Link* m_link;
    QToolButton* m_delete = nullptr;
    bool m_hovered = false;
};
