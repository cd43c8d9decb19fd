/*
 * Starts settings and log over a temporary data folder, and lets tests replace the settings or
 * read the log.
 */
#include "tests/support/test_services.h"

#include <QFile>

TestServices::TestServices()
{
    // Set before the folders are worked out, since the config and log paths below come from them.
    qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    fileSys.init();
    config.init(FileSys::getFixConfigFile(), fileSys.getConfigFile(), FileSys::getReleaseInfoFile());
    log.init(fileSys.publicDataDir(), config.getLogFileMaxSize());
}

QString TestServices::logText(const QString& file)
{
    // Lines still held back must reach the file before it is read.
    log.flush();
    return QString::fromUtf8(TempDir::read(fileSys.publicDataDir() + "log/" + file));
}

void TestServices::resetConfig()
{
    QFile::remove(fileSys.getConfigFile());
    config.reload();
}

void TestServices::writeConfig(const QByteArray& ini)
{
    QFile file(fileSys.getConfigFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ini);
    // Closed first, so that the reload sees the whole text.
    file.close();
    config.reload();
}
