#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/net/web_exeption.h"
#include "varnel/net/web_rsp.h"

class QWidget;

// The kit's boxes for a failed server call; they need the server client's records, so they live
// beside the kit rather than in it.
namespace UtilWidgets {

// How a box logs the user out after a 401; the root installs the client's logout, and until then
// the box only shows the text.
using WebLogout = std::function<QCoro::Task<>(QWidget* context)>;
void setWebLogout(WebLogout logout);

// An "Error" box with the text and the record's error text on a second line. When the server
// answered 401 the user is logged out first and the box shows the server's text alone.
QCoro::Task<> webMsgbox(QWidget* context, QString text, WebRsp rsp);
// The same for a failed data service; an empty text is replaced by what failed.
QCoro::Task<> webExeptionMsgbox(QWidget* context, QString text, WebExeption error);

} // namespace UtilWidgets
