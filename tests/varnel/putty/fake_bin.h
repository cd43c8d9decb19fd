#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tests/support/plink_processes.h"
#include "tests/support/temp_dir.h"

// A package asset folder whose bin folder holds the scripted stand-in plink (tools/fakeplink);
// VARNEL_ASSETS_DIR points at it while the object lives.
class FakeBin {
public:
    FakeBin();
    ~FakeBin();

    // Puts a script of tests/varnel/putty/data/ in the bin folder under the given name.
    void install(const QString& script, const QString& name);
    void remove(const QString& name);
    // The script the next plink runs, by name: see fake_bin.cpp. Most end by relaying what is
    // written to plink back to its output, so a test sees its input as device output.
    void scenario(const QString& name);

    // The arguments of the last plink started, and how many were started.
    QStringList args() const;
    int starts() const;
    QString file(const QString& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
    QByteArray m_oldAssets;
};

// The permission bits of a file or folder.
int fileMode(const QString& path);
