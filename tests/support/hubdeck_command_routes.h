#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

class HubdeckServer;

// The server's device types with their icons, the full commands per tenant, the command filter
// and the command history of devices.
void installCommandRoutes(HubdeckServer& server);

// The device types the server lists by default: switch (3), Firewall (7) and router (12).
nlohmann::ordered_json hubdeckDeviceTypes();
// The PNG the server answers for an icon id: a small image of a colour of its own.
QByteArray hubdeckIconPng(const QString& iconId);
// The full commands a tenant has before anything is submitted for it.
nlohmann::ordered_json hubdeckFullCmds();
// One history entry as the server lists it: entry i of a device's command, with an automatic
// and a manual tag pair all set at the same time, listed out of order.
nlohmann::ordered_json hubdeckBaselineEntry(const QString& devId, const QString& command, int i);
