#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "varnel/view/home/home_services.h"
#include "varnel/widget/cv/cv_menu_item.h"

class BatchCommandView;
class ComparePane;
class PuttyTerminalView;
class QKeyEvent;

// The content of one session tab: the session's terminal over its compare pane. It keeps
// only the session's unique id and finds the session when it is built; it gives the terminal its
// copy, paste and find keys and its context menu, all acting on the selected session.
class HomeTabPage : public QWidget {
    Q_OBJECT
public:
    HomeTabPage(QString uniqueId, const HomeServices& services, QWidget* parent = nullptr);

    const QString& uniqueId() const { return m_uniqueId; }
    // Null when the session was gone at the build.
    PuttyTerminalView* terminalView() const { return m_terminalView; }
    // Null while the batch bars are hidden.
    BatchCommandView* batchView() const { return m_batchView; }
    // Null when the session was gone at the build.
    ComparePane* comparePane() const { return m_comparePane; }
    void onListenBatchCommandMgr();

    // Copy, paste and find; true when the key was one of them.
    bool onTerminalViewKey(const QKeyEvent& event);
    // The terminal's menu, read from the selection and the clipboard as they are now.
    QList<CVMenuItem> terminalViewMenu();
    QCoro::Task<> onTerminalViewMenu(QPoint globalPosition);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> searchInCorvane(QString text);
    QCoro::Task<> share();

    QString m_uniqueId;
    HomeServices m_services;
    PuttyTerminalView* m_terminalView = nullptr;
    BatchCommandView* m_batchView = nullptr;
    ComparePane* m_comparePane = nullptr;
};
