#pragma once

#include <optional>

#include <QProcessEnvironment>
#include <QString>

#include "tests/support/temp_dir.h"

// The build tree's package installed by `cmake --install` into a temporary prefix whose share
// folder is the data home of a desktop session made only of temporary folders.
class InstalledPackage {
public:
    InstalledPackage();

    bool installed() const { return m_installed; }
    QString dataHome() const;
    QString desktopEntry() const;
    QString program() const;

    // base with the session's XDG_* folders, and a display name so that xdg-open looks for the
    // scheme's handler; the display itself is never opened.
    QProcessEnvironment desktopEnvironment(QProcessEnvironment base) const;

    // A tool run in that session: its standard output, or nothing when it fails.
    std::optional<QString> run(const QString& tool, const QStringList& args) const;

private:
    TempDir m_prefix;
    TempDir m_config;
    bool m_installed = false;
};
