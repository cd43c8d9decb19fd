#include "tests/support/hubdeck_server.h"

#include "varnel/util/aes.h"

QString HubdeckServer::encipherForClient(const QString& password, const QString& encKeyHex)
{
    return Aes::pbEncrypt(password, QString::fromUtf8(rsaKey().decryptHex(encKeyHex)));
}
