#pragma once

#include <functional>
#include <optional>

#include "varnel/net/web_call.h"
#include "varnel/view/connection/jumpbox_test_page.h"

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
    // What the jumpbox editor's "Test" runs with.
    std::optional<JumpboxTestPage::Services> jumpboxTest = {};
};
