#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include "tests/support/hubdeck_crypto.h"
#include "tests/support/hubdeck_http.h"

class QTcpServer;
class QTcpSocket;

// A Hubdeck server of our own for tests: HTTP/1.1 over TCP or TLS on 127.0.0.1, a route table
// that each test can extend or override, a recorder of every request, fault switches, and the
// server's side of the password cryptography. It runs on the caller's event loop.
class HubdeckServer : public QObject {
public:
    using Handler = std::function<HubdeckReply(const HubdeckRequest&)>;
    enum class Scheme { http, https };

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
    void route(const QByteArray& method, const QString& pattern, Handler handler);

    const QList<HubdeckRequest>& requests() const { return m_requests; }
    QList<HubdeckRequest> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    bool waitForRequests(qsizetype count, int timeoutMs = 5000) const;

    // Faults for the whole server: TLS connections accepted and never answered; requests never
    // read (their bodies back up into the client).
    void setStallHandshake(bool stall);
    void setStallReading(bool stall) { m_stallReading = stall; }

    const QSslCertificate& certificate() const { return m_certificate.certificate; }
    // A new certificate from the next connection on; open connections are closed.
    void renewCertificate();

    static const HubdeckRsaKey& rsaKey() { return HubdeckRsaKey::instance(); }
    // A stored password as a list returns it: enciphered under the one-time key that the client
    // sent enciphered with the server's public key.
    static QString encipherForClient(const QString& password, const QString& encKeyHex);

    // Used by the connections.
    HubdeckReply handle(HubdeckRequest request);
    bool stallReading() const { return m_stallReading; }

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };

    void installDefaultRoutes();
    void accept(QTcpSocket* socket);
    static bool match(const Route& route, const QStringList& rawSegments, HubdeckRequest& request);

    Scheme m_scheme;
    std::unique_ptr<QTcpServer> m_listener;
    TestCertificate m_certificate;
    QList<Route> m_routes;
    QList<HubdeckRequest> m_requests;
    bool m_stallReading = false;
    bool m_stallHandshake = false;
};
