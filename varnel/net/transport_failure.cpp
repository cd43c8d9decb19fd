/*
 * Holds what is known of a failed request and supplies the wording for the usual causes. The text
 * functions only build strings; the code that throws puts one into a TransportCause, whose message
 * also becomes what().
 */
#include "varnel/net/transport_failure.h"

TransportFailure::TransportFailure(std::optional<TransportCause> cause, std::optional<HttpReply> reply,
                                   std::optional<PeerCertificate> refusedCertificate)
    : m_cause(std::move(cause))
    , m_reply(std::move(reply))
    , m_refusedCertificate(std::move(refusedCertificate))
    , m_what(m_cause ? m_cause->message.toStdString() : std::string("request failed"))
{
}

QString TransportFailure::statusText(int status)
{
    return QStringLiteral("Http status error [%1]").arg(status);
}

QString TransportFailure::connectTimeoutText(int ms)
{
    return QStringLiteral("Connecting timed out [%1ms]").arg(ms);
}

QString TransportFailure::sendTimeoutText(int ms)
{
    return QStringLiteral("Sending timeout[%1ms]").arg(ms);
}

QString TransportFailure::receiveTimeoutText(int ms)
{
    return QStringLiteral("Receiving data timeout[%1ms]").arg(ms);
}

QString TransportFailure::oversizedText(qint64 maxBytes)
{
    return QStringLiteral("Reply too large [over %1 bytes]").arg(maxBytes);
}

QString TransportFailure::cancelledText()
{
    return QStringLiteral("Request cancelled");
}

// The reference stays valid because the text is a static local, made on the first call.
const QString& TransportFailure::certificateVerifyFailed()
{
    static const QString text = QStringLiteral("CERTIFICATE_VERIFY_FAILED");
    return text;
}
