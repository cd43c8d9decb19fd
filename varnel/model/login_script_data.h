#pragma once

#include <optional>

#include "varnel/util/json_util.h"

// The login-script part of a server-kept device setting. The scripts stay as the server wrote
// them; the login-script builder reads their inner form.
class LoginScriptData {
public:
    bool UseLoginScript = false;
    std::optional<Json> Private;
    std::optional<Json> NonePrivate;
    std::optional<Json> cliModes;

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
};
