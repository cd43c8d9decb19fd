#pragma once

#include <nlohmann/json.hpp>

#include <QMap>
#include <QSet>
#include <QString>

#include "tests/support/hubdeck_http.h"

class HubdeckData;
class HubdeckServer;

// The incidents of the Hubdeck test server: incidents with their summaries, maps with their
// runbooks and default runbooks, the incident folder tree and the devices' physical interfaces.
// Entries are kept as the server sends them, so tests can put any shape in. Every route needs a
// token the server accepted; the last incident of a device goes into the data's relations.
class HubdeckIncidents {
public:
    using json = nlohmann::ordered_json;

    json incidents = json::array();     // search entries
    QMap<QString, json> summaries;      // incident id -> summary data
    QMap<QString, json> runbooks;       // map id -> runbook list
    QMap<QString, json> defaultRunbook; // map id -> the default runbook; made on first ask
    json tree = json::array();
    json deviceIntfs = json::array(); // data of the interface query, for any ids
    json maps = json::object();       // map id -> map property data
    json created = json::array();     // bodies of new incidents, in order
    QMap<QString, QStringList> addedDevices; // incident id -> device ids added
    QMap<QString, int> searchDelayMs; // search filter -> wait before the reply
    // Route patterns ("/Brannock/{id}/devices") answered with a 500 and a failure envelope.
    QSet<QString> failing;

    static json incident(const QString& id, const QString& name);
    static json runbook(const QString& id, const QString& name, const QString& dateTime = "2024-03-05T01:07:03.000Z");
    static json map(const QString& id, const QString& name);
    static json device(const QString& id, const QString& name, int subType);
    // A summary with the counts, devices and maps.
    static json summary(const json& devices, const json& maps, int messages = 0, int unread = 0, int users = 0);

    // Adds the routes under the API root; this object and the data must outlive the server.
    void install(HubdeckServer& server, HubdeckData& data, const QString& apiRoot = QStringLiteral("/"));

private:
    HubdeckReply searchReply(const HubdeckRequest& request) const;
};
