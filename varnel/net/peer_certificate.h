#pragma once

#include <QString>

// A server certificate the client refused: where it was offered and its SHA-256 fingerprint
// (lower-case hex of the DER bytes).
struct PeerCertificate {
    QString host;
    int port = 0;
    QString sha256;

    QString endpoint() const { return host.toLower() + ':' + QString::number(port); }
    bool operator==(const PeerCertificate&) const = default;
};
