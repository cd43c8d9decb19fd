#pragma once

#include <memory>
#include <vector>

#include <QString>

class Loger;
class SendStrFilter;

// Turns a send string into the characters the session types: key names in brackets become key
// codes, and a carriage return follows unless a key name or a final "-\r" says otherwise.
class SendStrParser {
public:
    static QString parseSendStr(Loger& log, const QString& sendStr);
    static const std::vector<std::unique_ptr<SendStrFilter>>& filters();
};
