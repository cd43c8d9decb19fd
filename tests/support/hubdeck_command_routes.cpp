/*
 * Answers requests for device types, icons, commands and command history with fixed or computed
 * data, the same on every run. The maker functions can be called by tests too, so an expected
 * value comes from the code that serves it. Only the full commands change: the GetAll and Submit
 * routes share a store with one list per TenantGuid header, which lives as long as their handlers.
 */
#include "tests/support/hubdeck_command_routes.h"

#include <memory>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QImage>

#include "tests/support/hubdeck_server.h"

namespace {

using json = nlohmann::ordered_json;

json deviceType(int id, const char* name)
{
    const std::string icon = "icon-" + std::to_string(id);
    return {{"deviceType",
             {{"ID", id},
              {"typeName", name},
              {"defaultDriverId", "driver-" + std::to_string(id)},
              {"icons", {{"defaultIconID", icon}}}}}};
}

json tag(const char* id, int type, const char* name, const char* time)
{
    return {{"ID", id},
            {"tagType", type},
            {"tagName", name},
            {"tagDesc", std::string(name) + " tag"},
            {"operateInfo", {{"opUser", "ann"}, {"opUserId", "u-1"}, {"opTime", time}}}};
}

// Upserts by cmd, then removes the deleted ones.
void submit(json& list, const json& body)
{
    for (const json& item : body.at("upsert")) {
        bool replaced = false;
        for (json& kept : list) {
            // An entry with the same cmd is overwritten in place, so the list keeps its order; a
            // new cmd goes to the end.
            if (kept.at("cmd") == item.at("cmd")) {
                kept = item;
                replaced = true;
            }
        }
        if (!replaced)
            list.push_back(item);
    }
    // Deletes run after the upserts, so a cmd named in both ends up gone; an unknown cmd changes
    // nothing.
    for (const json& cmd : body.at("delete")) {
        json kept = json::array();
        for (const json& item : list) {
            if (item.at("cmd") != cmd)
                kept.push_back(item);
        }
        list = kept;
    }
}

} // namespace

json hubdeckDeviceTypes()
{
    // Objects in braces become a JSON array, while pairs that start with a string become an
    // object, as in deviceType.
    return {deviceType(3, "switch"), deviceType(7, "Firewall"), deviceType(12, "router")};
}

QByteArray hubdeckIconPng(const QString& iconId)
{
    const QByteArray digest = QCryptographicHash::hash(iconId.toUtf8(), QCryptographicHash::Md5);
    QImage image(4, 4, QImage::Format_ARGB32);
    // The first three digest bytes become red, green and blue, so an id gives the same colour each
    // time. The quint8 casts keep bytes from 128 up from turning negative where char is signed.
    image.fill(qRgb(quint8(digest.at(0)), quint8(digest.at(1)), quint8(digest.at(2))));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

json hubdeckFullCmds()
{
    return {{{"cmd", "show interface $if"}, {"cmdRaw", "sh int $if"}, {"mode", 1}, {"isAllDevcieType", true},
             {"deviceTypes", ""}},
            {{"cmd", "show ip route"}, {"cmdRaw", "sh ip ro"}, {"mode", 1}, {"isAllDevcieType", false},
             {"deviceTypes", "3,7"}},
            {{"cmd", "ping $host"}, {"cmdRaw", "ping $host"}, {"mode", 0}, {"isAllDevcieType", true},
             {"deviceTypes", ""}}};
}

json hubdeckBaselineEntry(const QString& devId, const QString& command, int i)
{
    // One day per entry, so a list counted up from 0 runs oldest first.
    const std::string time = QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate).toStdString() + "T08:00:00Z";
    return {{"command", command.toStdString()},
            {"executeTime", time},
            {"location", {{"devId", devId.toStdString()}, {"entry", i}}},
            {"tags",
             {tag("m-b", 2, "beta", time.c_str()), tag("a-w", 1, "Weekly", time.c_str()),
              tag("m-a", 2, "alpha", time.c_str()), tag("a-c", 1, "Current", time.c_str())}}};
}

void installCommandRoutes(HubdeckServer& server)
{
    server.route("GET", "/SystemModel/getAllDisplayDeviceTypes",
                 [](const HubdeckRequest&) { return HubdeckReply::ok(hubdeckDeviceTypes()); });
    server.route("GET", "/DeviceIcon/{tenant}/{icon}", [](const HubdeckRequest& request) {
        QString icon = request.params.value("icon");
        if (!icon.endsWith(".png"))
            return HubdeckReply::html(404, "<b>no such icon</b>");
        // Takes off ".png", so the colour comes from the id alone, as in a direct call of
        // hubdeckIconPng.
        icon.chop(4);
        return HubdeckReply::text(200, hubdeckIconPng(icon), "image/png");
    });

    // Each tenant's own list, made on its first use.
    const auto store = std::make_shared<QHash<QByteArray, json>>();
    // The reference points into the hash and may go bad at the next insert, so handlers use it
    // within one request and do not keep it.
    const auto listOf = [store](const HubdeckRequest& request) -> json& {
        const QByteArray tenant = request.header("TenantGuid");
        if (!store->contains(tenant))
            store->insert(tenant, hubdeckFullCmds());
        return (*store)[tenant];
    };
    server.route("GET", "/Varnel/FullCmd/GetAll",
                 [listOf](const HubdeckRequest& request) { return HubdeckReply::ok(listOf(request)); });
    server.route("POST", "/Varnel/FullCmd/Submit", [listOf](const HubdeckRequest& request) {
        const json body = request.bodyJson();
        // Both keys must be there, if only as empty arrays, because submit reads them with at(),
        // which throws on an absent key.
        if (!body.is_object() || !body.contains("upsert") || !body.contains("delete"))
            return HubdeckReply::fail(5, "bad submission");
        submit(listOf(request), body);
        return HubdeckReply::ok(true);
    });

    server.route("GET", "/systemSetting/getSystemSetting/CLICommandFilter", [](const HubdeckRequest&) {
        // The filter goes out as a string holding JSON text, so the client has to parse it a
        // second time.
        const json filter = {{"startWith", "show,dis"}, {"include", "version"}, {"exclude", "reload"}};
        return HubdeckReply::ok(filter.dump());
    });

    server.route("POST", "/Varnel/CliCommandSummary", [](const HubdeckRequest& request) {
        const json body = request.bodyJson();
        const int pageSize = body.at("timeAround").at("pageSize").get<int>();
        const QString devId = QString::fromStdString(body.at("devId").get<std::string>());
        const QString name = QString::fromStdString(body.at("name").get<std::string>());
        json entries = json::array();
        // A page comes back full: pageSize 3 gives entries 0, 1 and 2, and zero gives an empty
        // array.
        for (int i = 0; i < pageSize; ++i)
            entries.push_back(hubdeckBaselineEntry(devId, name, i));
        return HubdeckReply::ok(entries);
    });
    server.route("POST", "/Pellorin/CliCommand", [](const HubdeckRequest& request) {
        const json location = request.bodyJson();
        // Made from the location of a history entry: device R1 with entry 2 gives "output R1 #2".
        const std::string content = "output " + location.at("devId").get<std::string>() + " #"
            + std::to_string(location.at("entry").get<int>());
        return HubdeckReply::ok({{"content", content}});
    });
}
