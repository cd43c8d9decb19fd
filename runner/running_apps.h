#pragma once

#include <QString>
#include <QStringList>

namespace runner {

// The running programs of this desktop user, by the file name of their executable.
class RunningApps {
public:
    // Processes whose executable cannot be read (kernel threads, other users) are left out.
    static QStringList list(const QString& procDir = QStringLiteral("/proc"));
};

} // namespace runner
