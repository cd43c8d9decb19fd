#pragma once

#include <QByteArray>
#include <QString>

#include "tests/support/temp_dir.h"

// A package asset folder of the test's own, which VARNEL_ASSETS_DIR names while it lives: its
// executables folder holds a `diff` only when the test puts one there.
class CompareAssets {
public:
    CompareAssets();
    ~CompareAssets();
    CompareAssets(const CompareAssets&) = delete;
    CompareAssets& operator=(const CompareAssets&) = delete;

    static QString realLibrary();
    static QString status0Library();
    static QString noExportLibrary();

    QString diffPath() const;
    // GNU diff itself, or a link to wherever the test says.
    void linkDiff(const QString& target = "/usr/bin/diff") const;
    // A shell-script stand-in for diff, executable unless told otherwise.
    void writeDiffScript(const QByteArray& body, bool executable = true) const;
    void removeDiff() const;
    void linkLibrary(const QString& target) const;

private:
    TempDir m_dir;
    QByteArray m_previous;
};
