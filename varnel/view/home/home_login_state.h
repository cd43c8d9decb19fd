#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/model/user_profile.h"
#include "varnel/view/home/home_services.h"

class QMenu;
class QToolButton;

// The login state at the right of the menu row: "Login" while logged out; the user's picture and
// name, with the account menu, while logged in. It keeps only the picture.
class HomeLoginState : public QWidget {
public:
    explicit HomeLoginState(const HomeServices& services, QWidget* parent = nullptr);

    void onLoginPressed();
    void onLogoutPressed();
    void onLoginStatusChanged();
    QCoro::Task<> loadAvatarImage();

    // The account menu, or null while logged out.
    QMenu* menu() const;

    // The texts of the account menu's profile entry and of its tooltip.
    static QStringList profileLines(const UserProfile& profile, const QString& serverUrl);
    static QString profileTooltip(const UserProfile& profile, const QString& serverUrl);

private:
    void rebuild();
    QToolButton* buildMenu();
    void buildMenuItem(QMenu* menu);
    QWidget* buildInfoItem(QMenu* menu);
    // The avatar as a circle of the size, or the blue user icon.
    QPixmap picture(int size) const;

    HomeServices m_services;
    QByteArray m_avatar;
    QMenu* m_menu = nullptr;
};
