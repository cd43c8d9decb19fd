#include "varnel/net/web_client.h"

QCoro::Task<DeviceTypeRsp> WebClient::getAllDeviceType()
{
    return dataService<DeviceTypeRsp>(
        QStringLiteral("Failed to get device type(s)."), [this](DeviceTypeRsp& rsp) -> QCoro::Task<> {
            addHeader();
            const HttpReply reply = co_await get("SystemModel/getAllDisplayDeviceTypes");
            if (handleResponseError(reply, rsp))
                co_return;
            const json& data = reply.json->at("data");
            if (!data.is_array())
                throw JsonError("JSON key \"data\": expected an array");
            for (const json& entry : data)
                rsp.types.append(DeviceType::fromListEntry(entry));
        });
}
