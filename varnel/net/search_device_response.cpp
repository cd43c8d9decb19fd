#include "varnel/net/search_device_response.h"

#include <algorithm>

#include <QSet>

SearchDeviceResult SearchDeviceResult::fromJson(const Json& map)
{
    SearchDeviceResult result;
    result.domainId = JsonUtil::getRequiredString(map, "domainId");
    for (const Json& entry : JsonUtil::getRequiredArray(map, "deviceList")) {
        SearchDeviceInfo device = SearchDeviceInfo::fromJson(entry);
        // The domain stands once per result in the reply, so it is copied to each of its devices.
        device.domainId = result.domainId;
        result.devices.append(std::move(device));
    }
    return result;
}

SearchDeviceResponse SearchDeviceResponse::fromJson(const Json& list)
{
    SearchDeviceResponse response;
    for (const Json& item : list) {
        if (!item.is_object())
            throw JsonError("search result: expected an object");
        SearchDeviceResult result = SearchDeviceResult::fromJson(item);
        for (SearchDeviceInfo& device : result.devices) {
            // Only the first "_" counts: "a_b_c" becomes "b_c", and an id without one stays whole.
            const qsizetype mark = device.id.indexOf('_');
            if (mark >= 0)
                device.id = device.id.mid(mark + 1);
        }
        response.results.append(std::move(result));
    }
    return response;
}

void SearchDeviceResponse::formatIpAddr()
{
    for (SearchDeviceResult& result : results) {
        for (SearchDeviceInfo& device : result.devices) {
            const qsizetype slash = device.ip.indexOf('/');
            // A text that begins with "/" is left alone, as cutting it would leave nothing.
            if (slash > 0)
                device.ip.truncate(slash);
        }
    }
}

void SearchDeviceResponse::clearDuplicate()
{
    for (SearchDeviceResult& result : results) {
        // A new set for each domain, so the same device may still appear under two domains.
        QSet<QString> seen;
        QList<SearchDeviceInfo> kept;
        for (const SearchDeviceInfo& device : result.devices) {
            if (!seen.contains(device.id + device.ip)) {
                seen.insert(device.id + device.ip);
                kept.append(device);
            }
        }
        result.devices = std::move(kept);
    }
}

void SearchDeviceResponse::sortDeviceList()
{
    for (SearchDeviceResult& result : results) {
        // Stable, so devices of equal name keep their earlier order.
        std::stable_sort(result.devices.begin(), result.devices.end(),
                         [](const SearchDeviceInfo& a, const SearchDeviceInfo& b) { return a.name < b.name; });
    }
}
