#pragma once

#include <functional>

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>

class QMenu;

struct PopupDropdownOptions {
    std::function<void(const QString& item)> onSelected{};
    std::function<void(int index)> onIndex{};
    bool enabled = true;
};

// A text button with the owner's current choice and an expand icon; pressing it opens the list of
// items below it, or closes the list when it is open. The owner sets the new caption itself.
class PopupDropdown : public QAbstractButton {
public:
    PopupDropdown(QStringList items, const QString& caption, PopupDropdownOptions options = {},
                  QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    // The open list, or null.
    QMenu* menu() const { return m_menu; }
    // What choosing entry i does: the index action, then, for an entry of the list, the selection action.
    void choose(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggleMenu();

    QStringList m_items;
    PopupDropdownOptions m_options;
    QPointer<QMenu> m_menu;
};
