/*
 * Turns a user name and a provider's alias into the text the page shows; both functions are static
 * and read no page state.
 */
#include "varnel/view/login/login_page_state.h"

#include <QRegularExpression>

#include "varnel/util/string_helper.h"

QString LoginPageState::greeting(const QString& userName)
{
    static const QRegularExpression email(QStringLiteral("^[\\w\\.-]+@[a-zA-Z0-9\\.-]+\\.[a-zA-Z]{2,}$"));
    if (email.match(userName).hasMatch())
        return userName;
    return "Hello " + userName + ",";
}

QString LoginPageState::ssoCaption(const QString& alias)
{
    return StringHelper::ellipses(alias, 10);
}
