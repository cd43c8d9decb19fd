#pragma once

#include <QObject>
#include <QString>

class Loger;

// The login state of the process; listeners hear of every change.
class LoginStatus : public QObject {
    Q_OBJECT
public:
    explicit LoginStatus(Loger& log);

    bool isLogin() const { return m_isLogin; }
    const QString& serverUrl() const { return m_serverUrl; }
    const QString& userName() const { return m_userName; }
    const QString& userId() const { return m_userId; }

    // Marks the user logged in to the server.
    void setLogin(const QString& serverUrl, const QString& userId, const QString& userName);
    void onLogout();

Q_SIGNALS:
    void changed();

private:
    Loger& m_log;
    bool m_isLogin = false;
    QString m_serverUrl;
    QString m_userName;
    QString m_userId;
};
