/*
 * Turns private key text into a key file by running puttygen as a child process. saveKeyFile
 * writes the text to a temporary file, starts the program and waits in a coroutine, while the
 * output callbacks feed onOutput, which answers the pass phrase question. The pass phrase, the
 * collected output and the process pointer are members shared by the coroutine and the callbacks,
 * so one object handles one conversion at a time.
 */
#include "varnel/putty/putty_gen.h"

#include <stdexcept>

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>

#include "varnel/util/child_process.h"
#include "varnel/util/file_sys.h"

namespace {

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerOnlyFolder = ownerOnlyFile | QFile::ExeOwner;

// Makes up a name and creates nothing; the folder text must already end in a separator, since none
// is added here.
QString newTempPath(const FileSys& fileSys)
{
    return fileSys.getTempDir() + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The key text may be an unencrypted private key: nobody but the owner may read it.
void writeKeyText(const QString& path, const QString& keyText)
{
    QDir().mkpath(QFileInfo(path).path());
    // The folder is closed to others before the key text is written into it.
    if (!QFile::setPermissions(QFileInfo(path).path(), ownerOnlyFolder))
        throw std::runtime_error("cannot restrict the temporary folder");
    QFile file(path);
    // NewOnly makes the open fail on an existing path, and the permissions apply as the file is
    // created, not afterwards.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
        throw std::runtime_error(("cannot write key file: " + file.errorString()).toStdString());
    const QByteArray bytes = keyText.toUtf8();
    // The flush pushes buffered bytes out here, so a late write error still counts as a failure.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Taken before remove(), which resets the file's error.
        const QString error = file.errorString();
        file.remove();
        throw std::runtime_error(("cannot write key file: " + error).toStdString());
    }
}

} // namespace

QString PuttyGen::puttyGenPath()
{
    for (const QString& path : {FileSys::getBinDir() + "puttygen", QString("/usr/local/bin/puttygen"), QString("/usr/bin/puttygen")}) {
        if (QFile::exists(path))
            return path;
    }
    throw std::runtime_error("cann't find path of puttygen");
}

PuttyGen::PuttyGen(const FileSys& fileSys)
    : m_fileSys(fileSys)
{
}

QCoro::Task<QString> PuttyGen::saveKeyFile(QString keyText, QString passPhrase)
{
    m_password = passPhrase;
    m_collected.clear();
    const QString keyTextFile = newTempPath(m_fileSys);
    const QString convertedFile = newTempPath(m_fileSys);
    writeKeyText(keyTextFile, keyText);

    QProcess process;
    QString program;
    try {
        program = puttyGenPath();
    } catch (const std::exception& e) {
        qDebug() << e.what();
        QFile::remove(keyTextFile);
        co_return QString();
    }
    guardChildProcess(process);
    // Each stream has its own decoder, which keeps a UTF-8 character cut between two reads until
    // its remaining bytes arrive.
    QStringDecoder outDecoder(QStringDecoder::Utf8);
    QStringDecoder errDecoder(QStringDecoder::Utf8);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] { onOutput(outDecoder(process.readAllStandardOutput())); });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] { onOutput(errDecoder(process.readAllStandardError())); });
    // Set before the start, so that a question asked while the start is awaited can already be
    // answered.
    m_process = &process;
    process.start(program, {keyTextFile, "-o", convertedFile});
    const bool started = co_await awaitStart(&process);
    if (!started) {
        qDebug() << "puttygen start failed:" << process.errorString();
        m_process = nullptr;
        QFile::remove(keyTextFile);
        co_return QString();
    }

    // puttygen that hangs on a question it does not take is asked to stop until it does.
    QTimer killer;
    killer.setInterval(killPeriodMs);
    QObject::connect(&killer, &QTimer::timeout, &process, &QProcess::terminate);
    killer.start();
    // It may have ended while its start was awaited.
    if (process.state() != QProcess::NotRunning)
        co_await qCoro(&process, &QProcess::finished);
    killer.stop();
    m_process = nullptr;

    // The exit code is not consulted: the file under the fresh name is the sign of success.
    if (QFile::exists(convertedFile)) {
        QFile::setPermissions(convertedFile, ownerOnlyFile);
        QFile::remove(keyTextFile);
        co_return convertedFile;
    }
    co_return keyTextFile;
}

void PuttyGen::onOutput(const QString& chunk)
{
    qDebug().noquote() << "puttygen:" + chunk;
    // A question may arrive in pieces, "Enter pass" and then "phrase to load key", so the search
    // runs over the collected text.
    m_collected += chunk;
    if (m_collected.contains("Enter passphrase to load key")) {
        if (m_process)
            m_process->write((m_password + "\n").toUtf8());
        // Without this the next chunk would find the same question again and send a second answer.
        m_collected.clear();
    }
    if (m_collected.contains("perform no useful action"))
        m_collected.clear();
}
