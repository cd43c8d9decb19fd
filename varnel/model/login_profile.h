#pragma once

#include <QString>

#include "varnel/model/cli_setting.h"
#include "varnel/util/json_util.h"

// A login template: a named set of credentials that many devices may use.
class LoginProfile {
public:
    QString id;
    QString userId;
    QString name;
    QString description;
    bool isDefault = false;
    CliSetting connectionTemplete;

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
    void copy(const LoginProfile& other);
    LoginProfile clone() const;
};
