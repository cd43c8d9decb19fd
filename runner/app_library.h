#pragma once

#include <QLibrary>
#include <QString>

#include "varnel/app_entry.h"

namespace runner {

// The application library, loaded at run time; the runner does not link it.
class AppLibrary {
public:
    using Start = decltype(&varnel_app_start);

    // libApp.so in the lib folder beside the executable's bin folder, in the build tree as installed.
    static QString defaultPath();

    // Loads the library and finds its entry.
    explicit AppLibrary(const QString& path);

    // None when the library cannot be loaded or lacks the entry; error() then says why, on one line.
    Start start() const { return m_start; }
    const QString& error() const { return m_error; }

private:
    QLibrary m_library;
    Start m_start = nullptr;
    QString m_error;
};

} // namespace runner
