#include "tests/support/hubdeck_server.h"

#include "varnel/util/aes.h"
#include "varnel/util/loger.h"

QString HubdeckServer::encipherForClient(const QString& password, const QString& encKeyHex)
{
    // The server side has no log of its own: a failure shows on standard error.
    Loger log;
    return Aes(log).pbEncrypt(password, QString::fromUtf8(rsaKey().decryptHex(encKeyHex)));
}
