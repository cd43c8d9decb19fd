/*
 * Builds one double of each desktop seam, owned by the platform's smart pointers, and keeps plain
 * pointers beside them for setting answers and reading calls. These are valid only while the
 * platform holds the doubles.
 */
#include "tests/support/fake_platform.h"

#include <stdexcept>

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::answer(QString folder)
{
    folders.append(folder);
    co_return std::optional<QString>(path);
}

QCoro::Task<QStringList> FixedFontList::families()
{
    ++asked;
    if (fail)
        throw std::runtime_error("font list unavailable");
    // A copy: GCC 12 moves a member named in co_return.
    co_return QStringList(list);
}

FakePlatform::FakePlatform()
{
    platform.urlOpener.reset(urlOpener = new RecordingUrlOpener());
    platform.processExit.reset(processExit = new RecordingProcessExit());
    platform.fileDialogs.reset(fileDialogs = new ScriptedFileDialogs());
    platform.fontList.reset(fontList = new FixedFontList());
}
