#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/compare/compare_services.h"

class ComparePaneController;
class QMenu;
class QPushButton;

// The baseline drop-down of the compare pane: the server's outputs and the session's earlier
// records of the selected command, for the right side, and the history page of a server device.
class BaselineMenu : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // With true after the menu changed the selection.
        std::function<void(bool changed)> onSelect;
        // Deletes the tag; true when it was deleted. Empty: tags cannot be deleted.
        std::function<QCoro::Task<bool>(QString tagId)> onDeleteTag{};
    };

    // Ids: 0..99 server index, 100..999 100 + local index, 1000 the history page.
    static constexpr int kLocalBase = 100;
    static constexpr int kHistoryId = 1000;
    static constexpr int kMaxServerEntries = kLocalBase;
    static constexpr int kMaxLocalEntries = kHistoryId - kLocalBase;

    BaselineMenu(CompareServices services, QString uniqueId, ComparePaneController& controller, Handlers handlers,
                 QWidget* parent = nullptr);

    const QList<BaselineCmd>& serverBaseineList() const;
    const QList<LocalCmd>& localBaseineList() const;
    std::optional<BaselineCmd> selServerBaseline() const;
    std::optional<LocalCmd> selLocalBaseline() const;
    std::optional<int> getSelectMenuIndex() const;
    QString getValue() const;
    QString getTips() const;
    QPushButton* valueButton() const { return m_value; }
    int lastChoice() const { return m_lastChoice; }

    // The open menu as it is built now.
    QMenu* build();
    QCoro::Task<> onSelectedBaseline(int id);
    // Asks before a tag goes; the answer is whether it went.
    QCoro::Task<bool> deleteTag(QString tagId);

private:
    void rebuild();

    CompareServices m_services;
    QString m_uniqueId;
    ComparePaneController& m_controller;
    Handlers m_handlers;
    QPushButton* m_value = nullptr;
    QMenu* m_menu = nullptr;
    int m_lastChoice = -1;
};
