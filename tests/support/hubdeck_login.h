#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "tests/support/hubdeck_server.h"

// The login side of a Hubdeck test server: the web server's configuration script and release
// file, password login with its two-factor state machine, single sign-on by ticket state, launch
// tickets, logout, the user profile and the live-audit routes. The REST routes lie under
// apiRoot. Tests change the public fields to shape the server. Every token a login hands out is
// one the server accepts until its logout.
class HubdeckLogin {
public:
    static constexpr qint64 kBadPasswordCode = 100000110100001;
    static constexpr qint64 kNotYetCode = 100000110100002;

    // A launch ticket as the platform issued it.
    struct Ticket {
        QString userId;
        QString userName;
        QString source = QStringLiteral("Ombrel");
        QString target = QStringLiteral("Varnel");
    };
    struct User {
        QString userId;
        QString password;
    };

    explicit HubdeckLogin(HubdeckServer& server, QString apiRoot = QStringLiteral("/api/"));

    // A token whose claims name the user: "header.<Base64url JSON>.signature".
    static QString token(const QString& userId, const QString& userName);
    // The compatibility site's one route on a server of its own.
    static void serveCompatibility(HubdeckServer& site, const QStringList& versions);

    QString apiPath(const QString& path) const { return m_apiRoot + path; }

    QString productVersion = QStringLiteral("8.1");
    QString softwareVersion = QStringLiteral("1.0.0");
    QMap<QString, User> users; // by user name
    // Empty: no second factor; else the action the login asks for ("TwoFactor:Email", ...).
    QString twoFactor;
    int allowSkipDays = 0;
    QString otpCode = QStringLiteral("246810");
    bool otpSessionExpired = false;
    // Polls of a ticket's state before the browser sign-on is approved; 0 never approves.
    int ssoApproveAfter = 0;
    int ssoReplyDelayMs = 0;
    // Tickets whose browser sign-on the test completed; their next poll brings the token.
    QSet<QString> ssoCompleted;
    // The single sign-on providers (objects with type, alias and logo) and the login type
    // (1: passwords and single sign-on; 2: single sign-on only).
    nlohmann::ordered_json ssoServers;
    int loginType = 1;
    QString ssoUserName = QStringLiteral("sso.user");
    QMap<QString, Ticket> tickets;
    nlohmann::ordered_json profile;
    bool liveAuditEnabled = true;

    QMap<QString, int> ssoPolls;
    QList<QDateTime> ssoPollTimes;

private:
    void install();
    QString issue(const QString& userId, const QString& userName);

    HubdeckServer& m_server;
    QString m_apiRoot;
    QString m_interimToken;
    QString m_pendingUser; // the user of the interim token
};
