#pragma once

#include <functional>

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "varnel/model/local_cmd.h"
#include "varnel/view/home/home_services.h"

class QToolButton;

// One button of the toolbar as the state draws it.
struct HomeToolButton {
    QString label;
    QString icon; // the SVG's name
    bool enabled = false;
    std::function<void()> onPressed;
};

// The row under the menu row: the everyday session commands as buttons, then the place of the
// incident bar. It also opens a launch handed over while the client runs.
class HomeToolbar : public QWidget {
    Q_OBJECT
public:
    explicit HomeToolbar(const HomeServices& services, QWidget* parent = nullptr);

    // The buttons left to right for the state now.
    QList<HomeToolButton> buildButtons();
    // The place the incident bar fills.
    QWidget* incidentPlace() const { return m_incidentPlace; }

    void onNewConnectionPressed();
    void onReconnectPressed();
    void onDisconnectPressed();
    void onConnectionsPressed();
    void onCopyPressed();
    void onPastePressed();
    void onFindPressed();
    void onAutomationPressed();

    void onListenConnectionMgr();
    void onListenConnectionMgrSelector();
    void onListenIpcRecvData();
    void onListenFindMgr();

    // The texts of the recorded commands in order, each once at its first place.
    static QStringList automationCommands(const QList<LocalCmd>& recorded);

private:
    void refresh();

    HomeServices m_services;
    QList<QToolButton*> m_buttons;
    QList<std::function<void()>> m_actions;
    QWidget* m_incidentPlace = nullptr;
};
