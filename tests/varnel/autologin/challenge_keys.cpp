/*
 * Makes the test keys with the openssl tool and enciphers codes for them. The constructor leaves
 * the first RSA key and its public half in the temporary directory, and encipher reads the public
 * file later, so the directory lives as long as the object.
 */
#include "tests/varnel/autologin/challenge_keys.h"

#include <stdexcept>

#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

const ChallengeKeys& ChallengeKeys::get()
{
    // Built on the first call and then shared, since making RSA keys is slow.
    static const ChallengeKeys keys;
    return keys;
}

ChallengeKeys::ChallengeKeys()
    : passphrase(QUuid::createUuid().toString(QUuid::Id128))
{
    const QString key = m_dir.file("rsa.pem");
    run({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key});
    pkcs8 = QString::fromLatin1(TempDir::read(key));
    pkcs1 = QString::fromLatin1(run({"pkey", "-in", key, "-traditional"}));
    // The pass phrase goes through the environment, which keeps it out of the argument list and so
    // out of the error text in run().
    encrypted = QString::fromLatin1(run({"pkey", "-in", key, "-aes256", "-passout", "env:VARNEL_TEST_PP"}));
    run({"pkey", "-in", key, "-pubout", "-out", m_dir.file("rsa.pub")});
    otherRsa = QString::fromLatin1(run({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048"}));
    ed25519 = QString::fromLatin1(run({"genpkey", "-algorithm", "ed25519"}));
}

QString ChallengeKeys::encipher(const QByteArray& code) const
{
    const QByteArray cipher = run({"pkeyutl", "-encrypt", "-pubin", "-inkey", m_dir.file("rsa.pub"), "-pkeyopt",
                                   "rsa_padding_mode:pkcs1"},
                                  code);
    return QString::fromLatin1(cipher.toBase64());
}

QByteArray ChallengeKeys::run(const QStringList& arguments, const QByteArray& input) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VARNEL_TEST_PP", passphrase);
    process.setProcessEnvironment(environment);
    process.start("openssl", arguments);
    process.write(input);
    // Closing the channel ends openssl's input; pkeyutl reads its data up to that point.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(' ').toStdString() + " failed: "
                                 + process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}
