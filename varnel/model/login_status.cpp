#include "varnel/model/login_status.h"

#include "varnel/util/loger.h"

LoginStatus::LoginStatus(Loger& log)
    : m_log(log)
{
}

void LoginStatus::setLogin(const QString& serverUrl, const QString& userId, const QString& userName)
{
    m_isLogin = true;
    m_serverUrl = serverUrl;
    m_userId = userId;
    m_userName = userName;
}

void LoginStatus::onLogout()
{
    m_log.info(Logs::main, "logout");
    m_isLogin = false;
    m_userId.clear();
    m_userName.clear();
    Q_EMIT changed();
}
