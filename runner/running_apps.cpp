/*
 * Lists the user's processes by walking the numeric folders of a /proc tree and reading each one's
 * exe link. A process that ends midway fails stat() or readlink() and is passed over; two
 * processes of one program give its name twice.
 */
#include "runner/running_apps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace runner {

namespace {

QString executableName(const QString& processDir)
{
    char target[4096];
    // readlink() writes no terminating zero, so the returned length bounds the text.
    const ssize_t length = ::readlink((processDir + "/exe").toLocal8Bit().constData(), target, sizeof(target) - 1);
    if (length <= 0)
        return {};
    QString path = QString::fromLocal8Bit(target, length);
    // A program replaced on disk while it runs.
    if (path.endsWith(" (deleted)"))
        path.chop(10);
    return QFileInfo(path).fileName();
}

} // namespace

QStringList RunningApps::list(const QString& procDir)
{
    QStringList names;
    const uid_t self = ::getuid();
    const QStringList entries = QDir(procDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries) {
        // Only process ids parse as numbers; names such as "sys" are skipped.
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString processDir = procDir + "/" + entry;
        struct stat info {};
        if (::stat(processDir.toLocal8Bit().constData(), &info) != 0 || info.st_uid != self)
            continue;
        const QString name = executableName(processDir);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace runner
