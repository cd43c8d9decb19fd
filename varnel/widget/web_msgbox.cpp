/*
 * Shows failed server calls in an "Error" box, with webExeptionMsgbox reducing its error to a text
 * and a record for webMsgbox. On a 401, webMsgbox first awaits the logout held in a shared slot,
 * which setWebLogout fills or replaces.
 */
#include "varnel/widget/web_msgbox.h"

#include <QPointer>
#include <QWidget>

#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kUnauthorized = 401;

// Made on first use and empty until a logout is installed, which is why callers test it before
// calling.
UtilWidgets::WebLogout& webLogout()
{
    static UtilWidgets::WebLogout logout;
    return logout;
}

} // namespace

namespace UtilWidgets {

void setWebLogout(WebLogout logout)
{
    webLogout() = std::move(logout);
}

QCoro::Task<> webMsgbox(QWidget* context, QString text, WebRsp rsp)
{
    const QString error = rsp.errorMessage.value_or(QString());
    QString message;
    if (rsp.statusCode == kUnauthorized) {
        const QPointer<QWidget> page(context);
        if (webLogout()) {
            auto loggingOut = webLogout()(context);
            co_await std::move(loggingOut);
        }
        // A page that went away meanwhile has no window left to show the box on.
        if (!page)
            co_return;
        message = error;
    } else {
        message = text + "\n" + error;
    }
    auto shown = msgBox(context, message, {.title = QStringLiteral("Error")});
    co_await std::move(shown);
}

QCoro::Task<> webExeptionMsgbox(QWidget* context, QString text, WebExeption error)
{
    if (text.isEmpty())
        text = error.description();
    // An error that carries no server record goes on with a default one, so webMsgbox has a single
    // path for both.
    const WebRsp rsp = error.rsp() ? *error.rsp() : WebRsp();
    auto shown = webMsgbox(context, text, rsp);
    co_await std::move(shown);
}

} // namespace UtilWidgets
