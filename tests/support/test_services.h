#pragma once

#include <QString>

#include "tests/support/temp_dir.h"
#include "varnel/putty/session_services.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

// The client's settings, log and folders over a data folder of their own (XDG_DATA_HOME while
// they start) and the package's assets, started as the application starts them.
class TestServices {
public:
    TestServices();
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    SessionServices session() { return {config, log, fileSys}; }
    // Everything one log file of the data folder holds so far.
    QString logText(const QString& file = QStringLiteral("varnel.log"));
    // Drops the user's settings file and reads the settings again.
    void resetConfig();
    // Replaces the user's settings file by this text and reads the settings again.
    void writeConfig(const QByteArray& ini);

private:
    // Made first, so the folder outlives the log that writes into it.
    TempDir m_dir;

public:
    Loger log;
    FileSys fileSys{log};
    Config config{log};
};
