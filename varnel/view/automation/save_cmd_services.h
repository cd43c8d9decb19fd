#pragma once

class FullCmdMgr;
class LoginStatus;
class WebClient;

// What the save page uses, handed in by whoever opens it.
struct SaveCmdServices {
    WebClient& web;
    const FullCmdMgr& fullCmdMgr;
    const LoginStatus& loginStatus;
};
