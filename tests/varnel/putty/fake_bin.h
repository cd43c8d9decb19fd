#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tests/support/temp_dir.h"

// A package asset folder whose bin folder holds our scripted stand-ins; VARNEL_ASSETS_DIR points
// at it while the object lives.
class FakeBin {
public:
    FakeBin();
    ~FakeBin();

    // Puts a script of tests/varnel/putty/data/ in the bin folder under the given name.
    void install(const QString& script, const QString& name);
    void remove(const QString& name);
    void scenario(const QString& name);

    // What the last fake plink was started with, and everything written to it.
    QStringList args() const;
    QByteArray input() const;
    qint64 pid() const;
    QString file(const QString& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
    QByteArray m_oldAssets;
};

// Whether a process with the id still runs (a zombie counts as gone).
bool processAlive(qint64 pid);

// The permission bits of a file or folder.
int fileMode(const QString& path);
