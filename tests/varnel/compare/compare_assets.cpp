/*
 * Builds a throwaway asset tree and points VARNEL_ASSETS_DIR at it for the lifetime of the object,
 * then puts the former value back. Tests vary what sits at two fixed paths, the `diff` executable
 * and libQuorrel.so, by replacing links or writing a script. Construction links the real library
 * but places no `diff`.
 */
#include "tests/varnel/compare/compare_assets.h"

#include <QDir>
#include <QFile>

CompareAssets::CompareAssets()
    : m_previous(qgetenv("VARNEL_ASSETS_DIR"))
{
    QDir().mkpath(m_dir.file("assets/bin/linux"));
    QDir().mkpath(m_dir.file("assets/dll/linux"));
    qputenv("VARNEL_ASSETS_DIR", (m_dir.path() + "/").toLocal8Bit());
    linkLibrary(realLibrary());
}

CompareAssets::~CompareAssets()
{
    qputenv("VARNEL_ASSETS_DIR", m_previous);
}

QString CompareAssets::realLibrary()
{
    return QStringLiteral(VARNEL_PACKAGE_DIR "/resources/assets/dll/linux/libQuorrel.so");
}

QString CompareAssets::status0Library()
{
    return QStringLiteral(VARNEL_BINARY_DIR "/tests/doubles/libquorrel_status0.so");
}

QString CompareAssets::noExportLibrary()
{
    return QStringLiteral(VARNEL_BINARY_DIR "/tests/doubles/libquorrel_noexport.so");
}

QString CompareAssets::diffPath() const
{
    return m_dir.file("assets/bin/linux/diff");
}

void CompareAssets::linkDiff(const QString& target) const
{
    removeDiff();
    QFile::link(target, diffPath());
}

void CompareAssets::writeDiffScript(const QByteArray& body, bool executable) const
{
    // Removing first matters when linkDiff ran before: opening a symlink for writing would land in
    // its target.
    removeDiff();
    m_dir.write("assets/bin/linux/diff", "#!/bin/sh\n" + body);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(diffPath(), permissions);
}

void CompareAssets::removeDiff() const
{
    QFile::remove(diffPath());
}

void CompareAssets::linkLibrary(const QString& target) const
{
    const QString path = m_dir.file("assets/dll/linux/libQuorrel.so");
    QFile::remove(path);
    // An empty target leaves the folder without a library.
    if (!target.isEmpty())
        QFile::link(target, path);
}
