#pragma once

#include <QCoro/QCoroTask>
#include <QIcon>
#include <QMenuBar>

#include "varnel/view/home/home_menu_items.h"
#include "varnel/view/home/home_services.h"

class Connection;
class HomeMenu;

// The menu bar of the main window: File, Edit, Connect, Network Setting, View and Help. It keeps
// no state: the menus read the services when they open, and each chosen id goes to one dispatcher.
class HomeMenuBar : public QMenuBar {
public:
    explicit HomeMenuBar(const HomeServices& services, QWidget* parent = nullptr);

    HomeMenu* buildFile();
    HomeMenu* buildEdit();
    HomeMenu* buildConnect();
    HomeMenu* buildNetworkSetting();
    HomeMenu* buildView();
    HomeMenu* buildHelp();

    static QIcon buildSvgIcon(const QString& name);

    // What the menus are built from now.
    MenuSnapshot snapshot() const;
    // Starts the command of the id without waiting for it; an id of no command gets a warning.
    void onSelectedItem(int id);

    QCoro::Task<> onFileExecutionLog();
    QCoro::Task<> onFileTurnonSessionLog();
    QCoro::Task<> onFileViewSessionLog();
    QCoro::Task<> onFileLogout();
    QCoro::Task<> onFileExit();
    QCoro::Task<> onEditCopy();
    QCoro::Task<> onEditPaste();
    QCoro::Task<> onEditFind();
    QCoro::Task<> onEditFont();
    QCoro::Task<> onConnectNew();
    QCoro::Task<> onConnectEdit();
    QCoro::Task<> onConnectDuplicate();
    QCoro::Task<> onConnectManager();
    QCoro::Task<> onConnectReconnect();
    QCoro::Task<> onConnectSave();
    // The selected session's unique id, or the empty text.
    QString selectedId() const;
    QCoro::Task<> onManagerLoginTemplete();
    QCoro::Task<> onManagerJumpmbox();
    QCoro::Task<> onManagerPrivateKey();
    QCoro::Task<> onManagerFullCmd();
    QCoro::Task<> onManagerPrompt();
    QCoro::Task<> onViewBatchCommandBar();
    QCoro::Task<> onHelpHelp();
    QCoro::Task<> onHelpAbout();

private:
    HomeMenu* buildMenu(HomeMenuId menu);
    // The box of an id whose screen is not there, or that names no command.
    QCoro::Task<> showMenuId(int id);
    // Runs a screen of another area, or says that it is not there.
    QCoro::Task<> showScreen(int id, const std::function<QCoro::Task<>(QWidget*)>& screen);

    HomeServices m_services;
};
