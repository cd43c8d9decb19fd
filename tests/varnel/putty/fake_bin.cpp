/*
 * Builds a temporary asset folder with a link to the fake plink and steers that program through
 * environment variables. One variable carries the script to run, another the file that records the
 * arguments, which args and starts read back. The environment belongs to the whole process, so a
 * scenario must be chosen before plink is started and two of these objects should not live at
 * once.
 */
#include "tests/varnel/putty/fake_bin.h"

#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

const std::map<QString, QString>& scripts()
{
    // Raw strings leave sequences such as \r and \xc3 for the fake plink to decode, while an
    // ordinary "\n" ends a script line. "split" sends the two bytes of é, C3 and A9, 300 ms apart.
    static const std::map<QString, QString> table{
        {"output", "out R1>\nrelay"},
        {"stderr", R"(err Using username "u".\r\n)" "\nrelay"},
        {"user", "err NOTIFY USERNAME:login as: \nrelay"},
        {"password", "out NOTIFY PASSWORD:Password: \nrelay"},
        {"both", "out NOTIFY USERNAME:NOTIFY PASSWORD:x\nrelay"},
        {"fatal", R"(err FATAL ERROR: Network error: Connection refused\n)" "\nexit 1"},
        {"error", R"(err ERROR: refused\n)" "\nhang"},
        {"silent", "relay"},
        {"exit", R"(out bye\r\n)" "\nexit 3"},
        {"cut-exit", R"(out bye\r\ncaf\xc3)" "\nexit 3"},
        {"split", R"(out caf\xc3)" "\nsleep 300\n" R"(out \xa9\r\n)" "\nrelay"},
        {"cut", R"(out caf\xc3)" "\nsleep 300\n" R"(out \x1b[31mred\x1b[0m\r\n)" "\nrelay"},
        {"hostkey", R"(err The host key is not cached for this server:\n  127.0.0.1 (port 22)\n)"
                    R"(Store key in cache? (y/n, Return cancels connection, i for more info) )" "\nrelay"},
        {"late-error", "out R1>\nsleep 200\n" R"(err ERROR: lost\n)" "\nrelay"},
    };
    return table;
}

} // namespace

FakeBin::FakeBin()
    : m_oldAssets(qgetenv("VARNEL_ASSETS_DIR"))
{
    // The folders must exist before the link is made, as linking creates none.
    QDir().mkpath(m_dir.file("assets/bin/linux"));
    qputenv("VARNEL_ASSETS_DIR", (m_dir.path() + "/").toLocal8Bit());
    qputenv("VARNEL_FAKE_PLINK_ARGS", m_dir.file("args").toLocal8Bit());
    qputenv("FAKE_PUTTYGEN_ANSWERS", m_dir.file("answers").toLocal8Bit());
    QFile::link(VARNEL_BINARY_DIR "/tools/bin/fakeplink", m_dir.file("assets/bin/linux/plink"));
}

FakeBin::~FakeBin()
{
    qputenv("VARNEL_ASSETS_DIR", m_oldAssets);
}

void FakeBin::install(const QString& script, const QString& name)
{
    const QString target = m_dir.file("assets/bin/linux/" + name);
    // QFile::copy does not overwrite, so an older file goes first. Where the name is a link, only
    // the link is removed.
    QFile::remove(target);
    QFile::copy(QString(VARNEL_SOURCE_DIR) + "/tests/varnel/putty/data/" + script, target);
}

void FakeBin::remove(const QString& name)
{
    QFile::remove(m_dir.file("assets/bin/linux/" + name));
}

void FakeBin::scenario(const QString& name)
{
    // An unknown name throws here instead of running some other script.
    qputenv("VARNEL_FAKE_PLINK_SCRIPT", scripts().at(name).toUtf8());
}

QStringList FakeBin::args() const
{
    // Each start adds one line with tabs between the arguments; trimming drops the final line end,
    // so the last piece is the latest start.
    const QList<QByteArray> lines = TempDir::read(m_dir.file("args")).trimmed().split('\n');
    return QString::fromUtf8(lines.last()).split('\t');
}

int FakeBin::starts() const
{
    return static_cast<int>(TempDir::read(m_dir.file("args")).count('\n'));
}

int fileMode(const QString& path)
{
    // Gives -1 when the path cannot be read. The mask drops the file type, so 0100600 becomes
    // 0600.
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}
