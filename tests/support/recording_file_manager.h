#pragma once

#include <QObject>
#include <QStringList>

#include "tests/support/private_bus.h"

// The desktop's file manager on a private bus: records what it was asked to show.
class RecordingFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Serves the file manager's name on the bus; false when the bus refuses it.
    bool serveOn(const PrivateBus& bus);
    ~RecordingFileManager() override;

    QStringList calls;

public Q_SLOTS:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString& startupId);
    Q_SCRIPTABLE void ShowFolders(const QStringList& uris, const QString& startupId);

private:
    bool m_serving = false;
};
