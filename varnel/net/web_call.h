#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/net/http_reply.h"
#include "varnel/net/transport_failure.h"
#include "varnel/util/json_util.h"

// The tenant and domain that a scoped request carries; empty texts leave their header out.
struct WebScope {
    QString tenantGuid;
    QString domainGuid;

    bool operator==(const WebScope&) const = default;
};

// The headers a request goes with.
enum class WebHeaders {
    rebuilt,      // content type, token and the call's scope, rebuilt as the request starts
    standing,     // as the last rebuild left them
    withoutToken, // as they stand, "Authorization" removed
};

// How much of the reply the error model reads before the reader sees it.
enum class WebReply {
    data,         // the result, with "data" required
    optionalData, // the result, "data" may be missing
    raw,          // nothing: the reader alone decides (files that are not replies of the envelope)
};

// What an operation writes to the web log besides the timing line; empty texts write nothing.
struct WebLogLines {
    QString request;  // INFO before anything is sent, such as "request login"
    QString response; // INFO before the reply's overview, such as "login response: "
    QString failure;  // ERROR before the error text of a failure caught while sending or reading
    bool failureOnAnyError = false; // the failure line also for an error that the reply itself reports

    // "request NAME", "NAME response: " and the same before a failure.
    static WebLogLines named(const QString& name, bool failureOnAnyError = false);
};

// What goes on the wire.
struct WebRequest {
    QByteArray method;
    QString path;
    std::optional<QByteArray> body;
    // The value of the path's %1, encoded as one path segment as the request is sent, so that a
    // value that cannot be one ("..") fails the operation.
    std::optional<QString> segment;
    WebHeaders headers = WebHeaders::rebuilt;
    bool timed = true; // writes the timing line
    // This request's own time-outs in milliseconds; the client's where none.
    std::optional<int> sendTimeout;
    std::optional<int> receiveTimeout;
};

// One server operation apart from what it reads: the request, the scope captured when the
// operation was called, the log lines, and whether a failure throws (a data service, with its
// description) or stays in the record.
struct WebOperation {
    WebRequest request;
    WebScope scope;
    WebReply reply = WebReply::data;
    WebLogLines log;
    std::optional<QString> throwing;
    // Steps before the request that complete it, such as enciphering its body; their failures are
    // the operation's.
    std::function<QCoro::Task<>(WebRequest&)> prepare;
};

// One server operation as data; WebClient::call sends it. The readers are plain functions of the
// reply, run once the error model found no error; a value of the wrong kind throws.
template <typename Rsp>
struct WebCall : WebOperation {
    using Reader = std::function<void(const HttpReply&, Rsp&)>;
    using RefusalReader = std::function<void(const TransportFailure&, Rsp&)>;

    static WebCall get(QString path, WebScope scope) { return make("GET", std::move(path), std::nullopt, std::move(scope)); }
    static WebCall del(QString path, WebScope scope) { return make("DELETE", std::move(path), std::nullopt, std::move(scope)); }
    static WebCall post(QString path, WebScope scope) { return make("POST", std::move(path), QByteArray(), std::move(scope)); }
    static WebCall post(QString path, const Json& body, WebScope scope)
    {
        return make("POST", std::move(path), QByteArray::fromStdString(body.dump()), std::move(scope));
    }
    static WebCall post(QString path, QByteArray body, WebScope scope)
    {
        return make("POST", std::move(path), std::move(body), std::move(scope));
    }

    WebCall pathSegment(QString value) &&
    {
        request.segment = std::move(value);
        return std::move(*this);
    }
    WebCall reading(Reader reader) &&
    {
        read = std::move(reader);
        return std::move(*this);
    }
    WebCall dataService(QString description) &&
    {
        throwing = std::move(description);
        return std::move(*this);
    }
    WebCall logged(WebLogLines lines) &&
    {
        log = std::move(lines);
        return std::move(*this);
    }
    WebCall replyRead(WebReply how) &&
    {
        reply = how;
        return std::move(*this);
    }
    WebCall headers(WebHeaders which) &&
    {
        request.headers = which;
        return std::move(*this);
    }
    WebCall untimed() &&
    {
        request.timed = false;
        return std::move(*this);
    }
    WebCall preparing(std::function<QCoro::Task<>(WebRequest&)> steps) &&
    {
        prepare = std::move(steps);
        return std::move(*this);
    }
    // The login steps: a refused exchange whose reply has status 400 carries the server's result,
    // read by the error model; the reader then takes what else the refusal says.
    WebCall refusal(RefusalReader reader) &&
    {
        refused = std::move(reader);
        return std::move(*this);
    }

    Reader read;
    RefusalReader refused;

private:
    static WebCall make(QByteArray method, QString path, std::optional<QByteArray> body, WebScope scope)
    {
        WebCall call;
        call.request.method = std::move(method);
        call.request.path = std::move(path);
        call.request.body = std::move(body);
        call.scope = std::move(scope);
        return call;
    }
};
