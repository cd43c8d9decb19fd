#pragma once

#include <exception>
#include <optional>
#include <string>

#include <QString>

#include "varnel/net/http_reply.h"
#include "varnel/net/peer_certificate.h"

// What made a request fail below the reply: its text and, where the socket layer gives one, the
// operating system's error code.
struct TransportCause {
    QString message;
    std::optional<int> osErrorCode;
};

// A failed HTTP request: no reply, a refused certificate, a time-out, or a reply whose status is
// outside 200 to 299 (then the reply is kept).
class TransportFailure : public std::exception {
public:
    TransportFailure(std::optional<TransportCause> cause, std::optional<HttpReply> reply = std::nullopt,
                     std::optional<PeerCertificate> refusedCertificate = std::nullopt);

    const char* what() const noexcept override { return m_what.c_str(); }

    const std::optional<TransportCause>& cause() const { return m_cause; }
    const std::optional<HttpReply>& reply() const { return m_reply; }
    const std::optional<PeerCertificate>& refusedCertificate() const { return m_refusedCertificate; }

    static QString statusText(int status);
    static QString connectTimeoutText(int ms);
    static QString sendTimeoutText(int ms);
    static QString receiveTimeoutText(int ms);
    static QString oversizedText(qint64 maxBytes);
    static QString cancelledText();
    // Prefix of the text of a refused server certificate, which the login recognises.
    static const QString& certificateVerifyFailed();

private:
    std::optional<TransportCause> m_cause;
    std::optional<HttpReply> m_reply;
    std::optional<PeerCertificate> m_refusedCertificate;
    std::string m_what;
};
