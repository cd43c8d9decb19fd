#include "runner/app_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace runner {

QString AppLibrary::defaultPath()
{
    // Read before the toolkit's application exists; a link to the program resolves to the package.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QDir::cleanPath(QFileInfo(program).absolutePath() + "/../lib/libApp.so");
}

AppLibrary::AppLibrary(const QString& path)
    : m_library(path)
{
    const QString named = "Corvane_Varnel: the application library " + path;
    if (!QFileInfo::exists(path))
        m_error = named + " is missing";
    else if (!m_library.load())
        m_error = named + " cannot be loaded";
    else if (!(m_start = reinterpret_cast<Start>(m_library.resolve(AppEntry::kStartSymbol))))
        m_error = named + " has no entry " + AppEntry::kStartSymbol;
}

} // namespace runner
