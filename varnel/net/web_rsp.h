#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

#include "varnel/net/http_reply.h"
#include "varnel/net/peer_certificate.h"

// Result codes of the server that the client tells apart.
struct WebResultCode {
    static constexpr qint64 success = 0;
    static constexpr qint64 passwordChange = 100000111100075;
    static constexpr qint64 moreInformation = 100000110101011; // a second factor is required
    static constexpr qint64 invalidOtp = 100000110101035;
    static constexpr qint64 otpSessionTimeout = 100000110100000;
};

// The base of every result record of the server client; all fields are none in a new record.
struct WebRsp {
    virtual ~WebRsp() = default;

    std::optional<QString> errorMessage; // none or empty: the call succeeded
    std::optional<qint64> resultCode;    // operationResult.ResultCode of the reply, when read
    std::optional<int> statusCode;       // HTTP status of a failed request
    std::optional<HttpReply> response;   // the reply that was read
    // The certificate refused when the request failed on it, so that trusting it trusts it alone.
    std::optional<PeerCertificate> refusedCertificate;

    bool hasError() const { return errorMessage && !errorMessage->isEmpty(); }
    bool isCertError() const;
};

struct StringWebRsp : WebRsp {
    std::optional<QString> data;
};

struct BoolWebRsp : WebRsp {
    bool ok = false; // set when the save or delete succeeded
};
