/*
 * Gives the test server's handlers access to a request's headers and JSON body, and turns a reply
 * into HTTP/1.1 bytes. The reply builders all go through withJson or text, and serialize later
 * writes the status line, headers and body from the fields. Application failures travel in the
 * JSON envelope, apart from the HTTP status. The delay, cut and drip fields do not change the
 * bytes made here.
 */
#include "tests/support/hubdeck_http.h"

using json = nlohmann::ordered_json;

namespace {

QByteArray standardReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 415: return "Unsupported Media Type";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    // Keeps a phrase in the status line for codes not listed: 418 gives HTTP/1.1 418 Status.
    default: return "Status";
    }
}

} // namespace

// Tells a header sent empty from one not sent, which header() reports alike.
bool HubdeckRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first match wins when a header is repeated.
QByteArray HubdeckRequest::header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QString HubdeckRequest::bearer() const
{
    const QByteArray value = header("Authorization");
    // The prefix with its space is 7 bytes, so Bearer abc gives abc. Its case must match, unlike
    // that of the header name.
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

QList<QByteArray> HubdeckRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& header : headers)
        names.append(header.first.toLower());
    return names;
}

json HubdeckRequest::bodyJson() const
{
    // With parse exceptions off, bad JSON shows only when a caller uses the result; at() on it
    // throws.
    return json::parse(body.toStdString(), nullptr, false);
}

HubdeckReply HubdeckReply::ok(const json& data)
{
    return withJson(200, {{"operationResult", {{"ResultCode", 0}, {"ResultDesc", ""}}}, {"data", data}});
}

HubdeckReply HubdeckReply::okNoData()
{
    return withJson(200, {{"operationResult", {{"ResultCode", 0}, {"ResultDesc", ""}}}});
}

// The code goes into ResultCode only, so a call with 404 and no status is still answered as HTTP
// 200.
HubdeckReply HubdeckReply::fail(qint64 code, const QString& desc, int status)
{
    return withJson(status, {{"operationResult", {{"ResultCode", code}, {"ResultDesc", desc.toStdString()}}}});
}

HubdeckReply HubdeckReply::withJson(int status, const nlohmann::ordered_json& body)
{
    HubdeckReply reply;
    reply.status = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

HubdeckReply HubdeckReply::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    HubdeckReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

HubdeckReply HubdeckReply::html(int status, const QByteArray& page)
{
    return text(status, page, "text/html; charset=utf-8");
}

HubdeckReply HubdeckReply::redirect(int status, const QString& location)
{
    HubdeckReply reply = text(status, QByteArray(), "text/plain");
    reply.headers.append({"Location", location.toUtf8()});
    return reply;
}

QByteArray HubdeckReply::serialize() const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + (reason.isEmpty() ? standardReason(status) : reason)
        + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    for (const auto& header : headers)
        out += header.first + ": " + header.second + "\r\n";
    // The full body size is announced even when cutBodyAt is set. Without a length, the end of the
    // connection is what marks the end of the body.
    if (announceLength)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    else
        out += "Connection: close\r\n";
    return out + "\r\n" + body;
}
