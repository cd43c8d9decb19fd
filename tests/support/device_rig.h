#pragma once

#include <QMap>
#include <QString>

// The loopback device servers of this test run (started by the device_rig CTest fixture), read
// from the file that VARNEL_RIG_FILE names: ports, the per-run user and secrets, and test keys.
class DeviceRig {
public:
    // The running rig, or null when this test program was started without it (see error()).
    static const DeviceRig* get();
    static QString error();

    // A user made for this run, with a password drawn for it.
    QString user() const { return value("VARNEL_RIG_USER"); }
    QString password() const { return value("VARNEL_RIG_PASSWORD"); }
    QString enablePassword() const { return value("VARNEL_RIG_ENABLE_PASSWORD"); }
    // An OpenSSH private key without a pass phrase, and one with keyPassphrase().
    QString keyFile() const { return value("VARNEL_RIG_KEY"); }
    QString passphraseKeyFile() const { return value("VARNEL_RIG_KEY_PP"); }
    QString keyPassphrase() const { return value("VARNEL_RIG_KEY_PASSPHRASE"); }
    // The RSA private key (PEM) that answers the challenge profile's challenges.
    QString challengeKeyFile() const { return value("VARNEL_RIG_CHALLENGE_KEY"); }

    // Profiles: "device" (R1), "challenge" (R1 after a challenge), "jump" (a jump host), "jumpbox"
    // (the jumpbox test's host: "login: ", "password: ", "jump> "), "jumpbox2" (the same with each
    // prompt split over two writes, "Continue (yes/no)?" and "enable" into "jump# ").
    int sshPort(const QString& profile = "device") const;
    int telnetPort(const QString& profile = "device") const;

    // Our plink in the package, and the device simulator.
    static QString plinkPath();
    static QString devsimPath();

private:
    QString value(const QString& key) const { return m_values.value(key); }

    QMap<QString, QString> m_values;
};
