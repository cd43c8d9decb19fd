#include "tests/varnel/putty/fake_bin.h"

#include <csignal>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

FakeBin::FakeBin()
    : m_oldAssets(qgetenv("VARNEL_ASSETS_DIR"))
{
    QDir().mkpath(m_dir.file("assets/bin/linux"));
    qputenv("VARNEL_ASSETS_DIR", (m_dir.path() + "/").toLocal8Bit());
    qputenv("FAKE_PLINK_ARGS", m_dir.file("args").toLocal8Bit());
    qputenv("FAKE_PLINK_INPUT", m_dir.file("input").toLocal8Bit());
    qputenv("FAKE_PUTTYGEN_ANSWERS", m_dir.file("answers").toLocal8Bit());
    install("fake_plink", "plink");
}

FakeBin::~FakeBin()
{
    qputenv("VARNEL_ASSETS_DIR", m_oldAssets);
}

void FakeBin::install(const QString& script, const QString& name)
{
    const QString target = m_dir.file("assets/bin/linux/" + name);
    QFile::remove(target);
    QFile::copy(QString(VARNEL_SOURCE_DIR) + "/tests/varnel/putty/data/" + script, target);
}

void FakeBin::remove(const QString& name)
{
    QFile::remove(m_dir.file("assets/bin/linux/" + name));
}

void FakeBin::scenario(const QString& name)
{
    qputenv("FAKE_PLINK_SCENARIO", name.toLocal8Bit());
}

QStringList FakeBin::args() const
{
    QString text = QString::fromUtf8(TempDir::read(m_dir.file("args")));
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

QByteArray FakeBin::input() const
{
    return TempDir::read(m_dir.file("input"));
}

qint64 FakeBin::pid() const
{
    return TempDir::read(m_dir.file("args.pid")).trimmed().toLongLong();
}

bool processAlive(qint64 pid)
{
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) != "Z";
}

int fileMode(const QString& path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}
