#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder for one test, removed with the test.
class TempDir {
public:
    TempDir();

    QString path() const;
    QString file(const QString& name) const;

    // Writes bytes to a file below the folder, making its folders; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    static QByteArray read(const QString& path);

private:
    QTemporaryDir m_dir;
};
