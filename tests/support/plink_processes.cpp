/*
 * Looks through /proc for a direct child of this process with one of three program names.
 */
#include "tests/support/plink_processes.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

bool plinkLeft()
{
    const QString parent = QString::number(::getpid());
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // A name may itself hold brackets, so it ends at the last one. In "42 (plink) S 7" the
        // name is plink, and the fields start with state S and parent 7.
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < 0)
            continue;
        const QByteArray name = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1] == parent.toUtf8()
            && (name == "plink" || name == "fakeplink" || name == "puttygen"))
            return true;
    }
    return false;
}
