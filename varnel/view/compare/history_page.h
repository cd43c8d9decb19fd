#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "varnel/view/compare/compare_services.h"

class CliDataView;
class Link;
class PopupDropdown;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// What the history page shows.
struct HistoryPageState {
    QStringList commandList;
    int selectedCommand = 0;
    // Newest first.
    QList<BaselineCmd> historyList;
    int selectedEntry = -1;
    bool loading = false;
    QString data;
    QString text;
};

// "View Command History": the outputs of one of the session's commands that the server keeps, with
// the tags and text of the chosen one and a compare of it against the others.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 550;
    static constexpr int kHistoryCount = 1000;

    // Opens the page on the command; completes when it has closed.
    static QCoro::Task<> show(QWidget* context, CompareServices services, QString command, QString uniqueId);

    HistoryPage(CompareServices services, QString command, QString uniqueId, QWidget* parent = nullptr);

    const HistoryPageState& state() const { return m_state; }
    PopupDropdown* commandDropdown() const { return m_commands; }
    QWidget* historyList() const { return m_list; }
    Link* compareButton() const { return m_compare; }
    CliDataView* textView() const { return m_view; }
    QWidget* tagRow() const { return m_tagBox; }

    QCoro::Task<> initState();
    QCoro::Task<> loadHistoryList();
    QCoro::Task<> onTapHistoryList(int index);
    QCoro::Task<> onSelectCommand(int index);
    QCoro::Task<> onPressedCompare();

private:
    void rebuild();
    void buildHistoryList();
    void buildTag();
    void setText(const QString& text);

    CompareServices m_services;
    QString m_command;
    QString m_uniqueId;
    HistoryPageState m_state;
    PopupDropdown* m_commands = nullptr;
    QHBoxLayout* m_commandRow = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QWidget* m_tagBox = nullptr;
    Link* m_compare = nullptr;
    QVBoxLayout* m_column = nullptr;
    CliDataView* m_view = nullptr;
};
