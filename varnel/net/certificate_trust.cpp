/*
 * Looks up and records certificate fingerprints per endpoint in a JSON file. Nothing is cached:
 * contains and add read the file anew on each call, so a pin counts from the next lookup on.
 */
#include "varnel/net/certificate_trust.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QSaveFile>

namespace {

using json = nlohmann::ordered_json;

json load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return json::object();
    // With exceptions turned off, a text that does not parse gives a discarded value, which is no
    // object and so ends as an empty set of pins.
    json value = json::parse(file.readAll().toStdString(), nullptr, false);
    return value.is_object() ? value : json::object();
}

} // namespace

CertificateTrust::CertificateTrust(QString file)
    : m_file(std::move(file))
{
}

bool CertificateTrust::contains(const PeerCertificate& certificate) const
{
    if (certificate.sha256.isEmpty())
        return false;
    const json pins = load(m_file);
    const auto found = pins.find(certificate.endpoint().toStdString());
    if (found == pins.end() || !found->is_array())
        return false;
    const std::string fingerprint = certificate.sha256.toLower().toStdString();
    for (const json& item : *found) {
        if (item.is_string() && item.get_ref<const std::string&>() == fingerprint)
            return true;
    }
    return false;
}

bool CertificateTrust::add(const PeerCertificate& certificate) const
{
    if (certificate.sha256.isEmpty())
        return false;
    if (contains(certificate))
        return true;
    json pins = load(m_file);
    // A new endpoint gets a null entry here, which the next step turns into an array.
    json& list = pins[certificate.endpoint().toStdString()];
    if (!list.is_array())
        list = json::array();
    // Stored in lower case because contains lowers the certificate's fingerprint but compares the
    // stored text as it is.
    list.push_back(certificate.sha256.toLower().toStdString());
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::fromStdString(pins.dump(2)));
    return file.commit();
}
