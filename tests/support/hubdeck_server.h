#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QString>

#include "tests/support/hubdeck_crypto.h"
#include "tests/support/hubdeck_http.h"

class QTcpServer;
class QTcpSocket;

// A Hubdeck server of our own for tests: HTTP/1.1 over TCP or TLS on 127.0.0.1, a route table
// that each test can extend or override, a recorder of every request, fault switches, and the
// server's side of the password cryptography. It runs on the caller's event loop.
// As the real server does, it answers a route that needs a login only for a bearer token that it
// accepted (401 otherwise), a body only when it is JSON declared as JSON (415 or 400 otherwise).
class HubdeckServer : public QObject {
public:
    using Handler = std::function<HubdeckReply(const HubdeckRequest&)>;
    enum class Scheme { http, https };
    // Whether a route needs the bearer token of a login.
    enum class Access { token, open };

    explicit HubdeckServer(Scheme scheme = Scheme::http);
    ~HubdeckServer() override;

    // Listens on 127.0.0.1 (port 0: one the system picks); a TLS server makes its certificate now.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    QString origin() const;  // "http://127.0.0.1:<port>"
    QString baseUrl() const; // origin() + "/"

    // A later route for the same method and pattern replaces the earlier one. A pattern is a path
    // whose "{name}" segments match any one segment (given to the handler in params).
    void route(const QByteArray& method, const QString& pattern, Handler handler, Access access = Access::token);

    // The bearer tokens of logins; the routes that need a token take these only.
    void acceptToken(const QString& token) { m_tokens.insert(token); }
    void revokeToken(const QString& token) { m_tokens.remove(token); }
    void clearTokens() { m_tokens.clear(); }
    bool hasToken(const QString& token) const { return m_tokens.contains(token); }

    const QList<HubdeckRequest>& requests() const { return m_requests; }
    QList<HubdeckRequest> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    bool waitForRequests(qsizetype count, int timeoutMs = 5000) const;

    // Faults for the whole server: TLS connections accepted and never answered; requests never
    // read (their bodies back up into the client).
    void setStallHandshake(bool stall);
    void setStallReading(bool stall) { m_stallReading = stall; }

    const QSslCertificate& certificate() const { return m_certificate.certificate; }
    // A new certificate from the next connection on; open connections are closed, and the call
    // returns once the clients have closed their ends too (a client that still holds one would
    // send its next request into it and see the closing instead of the new certificate).
    void renewCertificate();

    static const HubdeckRsaKey& rsaKey() { return HubdeckRsaKey::instance(); }
    // A stored password as a list returns it: enciphered under the one-time key that the client
    // sent enciphered with the server's public key.
    static QString encipherForClient(const QString& password, const QString& encKeyHex);

    // Requests whose connection closed before their reply went out.
    int abandonedRequests() const { return m_abandoned; }

    // Used by the connections.
    HubdeckReply handle(HubdeckRequest request);
    void abandoned() { ++m_abandoned; }
    bool stallReading() const { return m_stallReading; }

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
        Access access;
    };

    void installDefaultRoutes();
    void accept(QTcpSocket* socket);
    static bool match(const Route& route, const QStringList& rawSegments, HubdeckRequest& request);
    // The reply to a request the route may not see; none when it may.
    std::optional<HubdeckReply> refusal(const Route& route, const HubdeckRequest& request) const;

    Scheme m_scheme;
    std::unique_ptr<QTcpServer> m_listener;
    TestCertificate m_certificate;
    QList<Route> m_routes;
    QList<HubdeckRequest> m_requests;
    QSet<QString> m_tokens;
    int m_abandoned = 0;
    bool m_stallReading = false;
    bool m_stallHandshake = false;
};
