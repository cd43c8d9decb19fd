/*
 * Keeps the message both as QString and as std::string, so that what() can return a pointer that
 * stays valid as long as the exception.
 */
#include "varnel/autologin/auto_login_exception.h"

AutoLoginException::AutoLoginException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

QString AutoLoginException::toString() const
{
    return "Compile Autologin Script Error:\n" + m_message;
}

const char* AutoLoginException::what() const noexcept
{
    return m_what.c_str();
}
