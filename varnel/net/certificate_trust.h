#pragma once

#include <QString>

#include "varnel/net/peer_certificate.h"

// The server certificates the user chose to trust, by host and port, kept as SHA-256
// fingerprints in a JSON file beside trust.json: {"host:port": ["fingerprint", ...]}.
class CertificateTrust {
public:
    explicit CertificateTrust(QString file);

    bool contains(const PeerCertificate& certificate) const;
    // Written at once (atomically); answers whether the file was written.
    bool add(const PeerCertificate& certificate) const;

    const QString& file() const { return m_file; }

private:
    QString m_file;
};
