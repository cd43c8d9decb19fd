#pragma once

#include <nlohmann/json.hpp>

#include <QMap>
#include <QString>

#include "tests/support/hubdeck_http.h"

class HubdeckServer;

// What the Hubdeck test server keeps of the users' work on devices: posts to incidents, the
// device-data history with its tags, and scheduled command collections with the frequencies
// offered per device. Every route needs a token the server accepted.
class HubdeckDeviceData {
public:
    using json = nlohmann::ordered_json;

    json posts = json::array();          // publish bodies, in order
    json history = json::array();        // saved outputs
    json tags = json::array();           // tags, each with its output's device, command and time
    json frequencys = json::object();    // device id -> {key: frequency}, in the order to send
    QMap<QString, json> schedules;       // device id -> {command: schedule entry}

    // Adds the routes under the API root; this object must outlive the server.
    void install(HubdeckServer& server, const QString& apiRoot = QStringLiteral("/"));

private:
    json conflicts(const json& wanted) const;
};
