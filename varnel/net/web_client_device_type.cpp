/*
 * Fetches the device types to display and appends one DeviceType per entry of the reply's "data"
 * array, in reply order; a failure reaches the caller as WebExeption.
 */
#include "varnel/net/web_client.h"

#include "varnel/net/web_readers.h"

void WebReaders::deviceTypes(const HttpReply& reply, DeviceTypeRsp& rsp)
{
    const Json& data = reply.json->at("data");
    // An empty array is valid and leaves the list empty.
    if (!data.is_array())
        throw JsonError("JSON key \"data\": expected an array");
    for (const Json& entry : data)
        rsp.types.append(DeviceType::fromListEntry(entry));
}

QCoro::Task<DeviceTypeRsp> WebClient::getAllDeviceType(std::optional<WebScope> callScope)
{
    return call(WebCall<DeviceTypeRsp>::get("SystemModel/getAllDisplayDeviceTypes", scope(callScope))
                    .dataService(QStringLiteral("Failed to get device type(s)."))
                    .reading(WebReaders::deviceTypes));
}
