#pragma once

class Config;
class IpcServer;
class Loger;
class ProcessExit;
class UrlOpener;
class WebClient;

// What the login page and its agreement dialog work with besides the form's own services.
struct LoginPageServices {
    Config& config;
    Loger& log;
    WebClient& web;
    IpcServer& ipcServer;
    UrlOpener& urlOpener;
    ProcessExit& processExit;
};
