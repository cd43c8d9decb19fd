#pragma once

#include <functional>

#include "varnel/net/web_call.h"

class FileDialogs;
class TenantDomainMgr;
class WebClient;

// What the screens that keep login material on the server work with.
struct LoginMaterialServices {
    WebClient& web;
    TenantDomainMgr& domains;
    FileDialogs& fileDialogs;
    // The tenant and domain ids of the selected tab's connection; empty ones with no tab selected.
    std::function<WebScope()> selectedScope;
};
