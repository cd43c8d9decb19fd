/*
 * Answers on the bus under the file manager's name and keeps each call as one text: ShowItems with
 * a and b and startup id x becomes "ShowItems a,b [x]".
 */
#include "tests/support/recording_file_manager.h"

namespace {

const QString kConnection = QStringLiteral("recording-file-manager");

} // namespace

bool RecordingFileManager::serveOn(const PrivateBus& bus)
{
    QDBusConnection service = bus.connect(kConnection);
    // Set before the outcome is known, because the named connection must be dropped even when
    // registration fails.
    m_serving = true;
    return service.registerService("org.freedesktop.FileManager1")
        && service.registerObject("/org/freedesktop/FileManager1", this, QDBusConnection::ExportScriptableSlots);
}

RecordingFileManager::~RecordingFileManager()
{
    if (m_serving)
        QDBusConnection::disconnectFromBus(kConnection);
}

void RecordingFileManager::ShowItems(const QStringList& uris, const QString& startupId)
{
    calls.append("ShowItems " + uris.join(",") + " [" + startupId + "]");
}

void RecordingFileManager::ShowFolders(const QStringList& uris, const QString& startupId)
{
    calls.append("ShowFolders " + uris.join(",") + " [" + startupId + "]");
}
