#pragma once

#include <memory>

#include <QCoro/QCoroTask>

class Config;
class FileSys;
class Loger;
class WebClient;

// The one application object: it owns every shared service for the life of the process.
class App {
public:
    static App& instance();

    // Decided when the program is built.
    static bool isDebugMode();

    // Builds the services, in their fixed order.
    void create();
    // Prepares the services; throws when the client cannot start.
    QCoro::Task<> init();

    bool created() const { return m_log != nullptr; }

    // Reading a member before create() has set it is a programming error and fails at once.
    Config& config() const;
    Loger& log() const;
    FileSys& fileSys() const;
    WebClient& web() const;

private:
    App() = default;

    std::unique_ptr<Config> m_config;
    std::unique_ptr<Loger> m_log;
    std::unique_ptr<FileSys> m_fileSys;
    std::unique_ptr<WebClient> m_web;
};

inline App& app()
{
    return App::instance();
}
