#include "varnel/model/login_model.h"

#include "varnel/util/config.h"
#include "varnel/util/loger.h"

void LoginModel::fromConfig(Config& config, Loger& log)
{
    config.reload();
    serverUrl = config.getUrl();
    userName = config.getUsername();
    log.info(Logs::main, "login config " + serverUrl + " " + userName);
}
