#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// One request as the Hubdeck test server received it.
struct HubdeckRequest {
    QByteArray method;
    QByteArray target;  // the request target exactly as sent, path and query
    QString path;       // decoded path, without the query
    QUrlQuery query;
    QMap<QString, QString> params; // the route's {name} segments, decoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const;
    // The token of an "Authorization: Bearer" header; empty without one.
    QString bearer() const;
    // Names of the headers, lower-case, in the order received.
    QList<QByteArray> headerNames() const;
    // The body as JSON; a discarded value when it is not JSON.
    nlohmann::ordered_json bodyJson() const;
};

// What the test server answers, and how.
struct HubdeckReply {
    int status = 200;
    QByteArray reason; // empty: the standard phrase of the status
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;                // wait before answering
    bool closeWithoutReply = false; // drop the connection instead of answering
    int cutBodyAt = -1;             // close after this many body bytes, the full length announced
    int dripBytes = 0;              // send the body this many bytes at a time,
    int dripIntervalMs = 0;         // this many milliseconds apart
    bool announceLength = true;     // false: no Content-Length, the body ends with the connection

    // The envelope {operationResult: {ResultCode, ResultDesc}, data}.
    static HubdeckReply ok(const nlohmann::ordered_json& data);
    static HubdeckReply okNoData();
    static HubdeckReply fail(qint64 code, const QString& desc, int status = 200);
    static HubdeckReply withJson(int status, const nlohmann::ordered_json& body);
    static HubdeckReply text(int status, const QByteArray& body, const QByteArray& contentType);
    static HubdeckReply html(int status, const QByteArray& page);
    static HubdeckReply redirect(int status, const QString& location);

    QByteArray serialize() const;
};
