#pragma once

#include <QString>
#include <QVariantMap>

class Aes;
class ConnectionData;

// A row of the CONNECTION or RECENT table of session.db: a folder or a saved connection whose
// JSON, credentials included, is kept enciphered in data.
class ConnectionDbData {
public:
    static const QString kFolder;
    static const QString kDirect;
    static const QString kOmbrelDevice;
    // The marker ahead of an enciphered data column.
    static const QString kEncrypted;

    QString _id;
    QString parentId;
    QString name;
    QString userId;
    QString type;
    QString data;

    // The six columns under their names: the row as inserted or updated.
    QVariantMap saveToJson() const;
    // Throws std::runtime_error when a column is missing or not text.
    void loadFromJson(const QVariantMap& row);

    // Id, name, owner, kind and JSON of the record; parentId is left as it is.
    void loadFromConnection(ConnectionData& connection);
    // False for an empty data; else loads the JSON (throws JsonError) and gives the row's name to it.
    bool saveToConnection(ConnectionData& connection) const;
    ConnectionDbData clone() const { return *this; }

    bool isFolder() const { return type == kFolder; }
    bool isDirectConnection() const { return type == kDirect; }

    // The row's password: its id and the store's suffix.
    QString encryptKey(const QString& suffix) const;
    // "encrypted:" and the cipher text of data; an empty text when enciphering failed.
    QString encryptData(const Aes& aes, const QString& suffix) const;
    // Replaces an enciphered data by its plain text (empty when deciphering fails); a data without
    // the marker is plain JSON already.
    void decryptData(const Aes& aes, const QString& suffix);
};
