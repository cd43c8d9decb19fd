#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class FileSys;
class QProcess;

// One conversion of an SSH private key, given as text, into the key file that plink takes with
// -i, by the outside puttygen. Both files are owner-only and named by fresh UUIDs in the client's
// temporary folder; the caller owns the returned file.
class PuttyGen {
public:
    static constexpr int killPeriodMs = 5000;

    explicit PuttyGen(const FileSys& fileSys);

    // The path of the key file for plink: the converted file, or the key text file itself when
    // puttygen could not convert it; empty when puttygen could not be found or started. Throws
    // when the key text cannot be written.
    QCoro::Task<QString> saveKeyFile(QString keyText, QString passPhrase);

    // Throws std::runtime_error "cann't find path of puttygen" when there is none.
    static QString puttyGenPath();

private:
    void onOutput(const QString& chunk);

    const FileSys& m_fileSys;
    QProcess* m_process = nullptr;
    QString m_password;
    QString m_collected;
};
