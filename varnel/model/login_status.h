#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "varnel/model/user_profile.h"

class FileSys;
class Loger;
class WebClient;

// The login state of the process; listeners hear of every change.
class LoginStatus : public QObject {
    Q_OBJECT
public:
    explicit LoginStatus(Loger& log);

    bool isLogin() const { return m_isLogin; }
    const QString& serverUrl() const { return m_serverUrl; }
    const QString& userName() const { return m_userName; }
    const QString& userId() const { return m_userId; }
    const UserProfile& userProfile() const { return m_userProfile; }

    // Marks the user logged in to the server; listeners hear of it once the profile is in.
    void setLogin(const QString& serverUrl, const QString& userId, const QString& userName);
    // Fetches the profile, keeps its picture in the user's avatar file and notifies.
    QCoro::Task<> onLogin(WebClient& web, const FileSys& fileSys);
    QCoro::Task<> saveAvatar(const FileSys& fileSys, QString avatar);
    void onLogout();

    // The avatar file of a user: the id names it only when it is a plain file name.
    static QString avatarFile(const FileSys& fileSys, const QString& userId);

Q_SIGNALS:
    void changed();

private:
    Loger& m_log;
    bool m_isLogin = false;
    QString m_serverUrl;
    QString m_userName;
    QString m_userId;
    UserProfile m_userProfile;
};
