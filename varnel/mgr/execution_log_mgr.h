#pragma once

#include <optional>

#include <QString>

class Config;
class FileSys;

// The execution-log settings, read from the settings file once and then answered from the cache.
// A change applies to sessions opened afterwards.
class ExecutionLogMgr {
public:
    ExecutionLogMgr(Config& config, FileSys& fileSys) : m_config(config), m_fileSys(fileSys) {}

    bool getEnableExecutionLog();
    void setEnableExecutionLog(bool enabled);
    // The configured folder, else the default one; made when missing. Throws std::runtime_error
    // when it cannot be made.
    QString getExecutionLogFolder();
    void setExecutionLogFolder(const QString& folder);
    QString getDefaultLogFolder() const;

private:
    Config& m_config;
    FileSys& m_fileSys;
    std::optional<bool> m_enable;
    QString m_folder;
};
