#include "varnel/model/driver.h"

void Driver::loadFromJson(const Json& map)
{
    // The id is checked for its type only; the record does not keep it.
    JsonUtil::getRequiredString(map, "ID");
    const Json& cliParam = JsonUtil::getRequiredObject(map, "cliParam");
    enableCmd = JsonUtil::getRequiredString(cliParam, "EnableCmd");
    loginScript.loadFromJson(JsonUtil::getRequiredObject(cliParam, "LoginScript"));
}
