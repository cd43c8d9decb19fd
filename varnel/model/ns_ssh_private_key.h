#pragma once

#include <memory>

#include <QString>

#include "varnel/util/json_util.h"

// An SSH private key kept on the server, with its pass phrase.
class NsSshPrivateKey {
public:
    QString ID;
    QString userId;
    QString alias;
    QString keyName;
    QString passwordPhrase;
    QString md5KeyContent;
    QString keyContent;

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
    // Through the JSON form, so a copy holds exactly what a save would send.
    void copy(const NsSshPrivateKey& other);
    std::shared_ptr<NsSshPrivateKey> clone() const;
};
