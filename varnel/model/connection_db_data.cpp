/*
 * Turns a connection into a database row and back, and enciphers the row's JSON. To store one,
 * loadFromConnection fills the row and encryptData returns the text for the data column, leaving
 * data itself plain. To read one, call loadFromJson, decryptData and saveToConnection in that
 * order, since the last parses data as plain JSON.
 */
#include "varnel/model/connection_db_data.h"

#include <stdexcept>

#include "varnel/model/connection_data.h"
#include "varnel/util/aes.h"
#include "varnel/util/json_util.h"

const QString ConnectionDbData::kFolder = QStringLiteral("Folder");
const QString ConnectionDbData::kDirect = QStringLiteral("Direct");
const QString ConnectionDbData::kOmbrelDevice = QStringLiteral("OmbrelDevice");
const QString ConnectionDbData::kEncrypted = QStringLiteral("encrypted:");

namespace {

QString textColumn(const QVariantMap& row, const char* column)
{
    const QVariant value = row.value(QString::fromLatin1(column));
    // An absent column gives an invalid variant, which fails this test too instead of passing as
    // empty text.
    if (value.typeId() != QMetaType::QString)
        throw std::runtime_error(std::string("column ") + column + " is not text");
    return value.toString();
}

} // namespace

QVariantMap ConnectionDbData::saveToJson() const
{
    return {{"_id", _id}, {"parentId", parentId}, {"name", name}, {"userId", userId}, {"type", type}, {"data", data}};
}

void ConnectionDbData::loadFromJson(const QVariantMap& row)
{
    _id = textColumn(row, "_id");
    parentId = textColumn(row, "parentId");
    name = textColumn(row, "name");
    userId = textColumn(row, "userId");
    type = textColumn(row, "type");
    data = textColumn(row, "data");
}

void ConnectionDbData::loadFromConnection(ConnectionData& connection)
{
    _id = connection.stDeviceSetting.id;
    name = connection.name;
    userId = connection.stDeviceSetting.userId;
    type = connection.isLocal ? kDirect : kOmbrelDevice;
    Json json = Json::object();
    // Also refreshes the connection's netwokSetting, so the parameter cannot be const.
    connection.saveToJson(json);
    data = JsonUtil::toText(json);
}

bool ConnectionDbData::saveToConnection(ConnectionData& connection) const
{
    if (data.isEmpty())
        return false;
    connection.loadFromJson(JsonUtil::parseObject(data));
    // The row's name wins over the one inside the JSON; an empty one leaves the JSON's name.
    if (!name.isEmpty())
        connection.name = name;
    return true;
}

QString ConnectionDbData::encryptKey(const QString& suffix) const
{
    // The cipher text is bound to the row's _id: under another id or suffix the password differs.
    return _id + suffix;
}

QString ConnectionDbData::encryptData(const Aes& aes, const QString& suffix) const
{
    const QString cipher = aes.pbEncrypt(data, encryptKey(suffix));
    return cipher.isEmpty() ? QString() : kEncrypted + cipher;
}

void ConnectionDbData::decryptData(const Aes& aes, const QString& suffix)
{
    if (data.startsWith(kEncrypted))
        data = aes.pbDecrypt(data.mid(kEncrypted.size()), encryptKey(suffix));
}
