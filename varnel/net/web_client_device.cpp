#include "varnel/net/web_client.h"

#include <QUuid>

#include "varnel/net/web_path.h"

QCoro::Task<DeviceProfileRel> WebClient::getDeviceProfileRel(QString deviceId)
{
    return recordService<DeviceProfileRel>([this, deviceId](DeviceProfileRel& rsp) -> QCoro::Task<> {
        addHeader();
        const HttpReply reply =
            co_await get("Varnel/DeviceProfileRel/getDeviceProfileRel/" + WebPath::segment(deviceId));
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = reply.json->at("data");
        // Checked for their kind only; the record keeps the two last ids.
        JsonUtil::getRequiredString(data, "id");
        JsonUtil::getRequiredString(data, "devId");
        JsonUtil::getRequiredString(data, "userId");
        JsonUtil::getStringValue(data, "profileId");
        rsp.lastProfileId = JsonUtil::getStringValue(data, "lastProfileId");
        rsp.lastIncidentId = JsonUtil::getStringValue(data, "lastIncidentId");
    });
}

QCoro::Task<WebRsp> WebClient::updateLastProfile(QString deviceId, QString profileId)
{
    return dataService<WebRsp>("Failed to update the last login template.",
                               [this, deviceId, profileId](WebRsp& rsp) -> QCoro::Task<> {
                                   addHeader();
                                   json body = json::object();
                                   body["devId"] = deviceId.toStdString();
                                   body["profileId"] = profileId.toStdString();
                                   const HttpReply reply = co_await post("Varnel/DeviceProfileRel/updateLastProfile", body);
                                   handleResponseError(reply, rsp, false);
                               });
}

QCoro::Task<DeviceSettingRsp> WebClient::getVarnelDeviceSetting(QString deviceId, QString profileId)
{
    return recordService<DeviceSettingRsp>([this, deviceId, profileId, scope = scope()](DeviceSettingRsp& rsp) -> QCoro::Task<> {
        const PasswordKeyPair pair = co_await makePasswordKey();
        addHeader(scope);
        json body = json::object();
        body["profileId"] = profileId.toStdString();
        body["devId"] = deviceId.toStdString();
        body["encKey"] = pair.encKey.toStdString();
        const HttpReply reply = co_await post("VarnelDeviceSetting/getDeviceSetting", body);
        if (handleResponseError(reply, rsp))
            co_return;
        DeviceSetting setting;
        setting.loadFromJson(reply.json->at("data"));
        // An empty id: the user has no setting of their own for the device.
        if (setting.id.isEmpty())
            co_return;
        setting.cliSetting.UserPassword = pair.decrypt(setting.cliSetting.UserPassword);
        setting.cliSetting.EnablePassword = pair.decrypt(setting.cliSetting.EnablePassword);
        rsp.deviceSetting = std::move(setting);
    });
}

QCoro::Task<BoolWebRsp> WebClient::saveVarnelDeviceSetting(DeviceSetting& setting)
{
    if (setting.id.isEmpty())
        setting.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto copy = std::make_shared<DeviceSetting>(setting.clone());
    return saveEnciphered(
        "VarnelDeviceSetting/updateDeviceSetting", "Failed to save Varnel Device Setting.", scope(),
        [this, copy]() -> QCoro::Task<json> {
            CliSetting& cli = copy->cliSetting;
            cli.UserPassword = co_await encriptPassword(cli.UserPassword);
            cli.EnablePassword = co_await encriptPassword(cli.EnablePassword);
            json body = json::object();
            copy->saveToJson(body);
            co_return body;
        });
}

QCoro::Task<SharedDeviceSettingRsp> WebClient::getSharedDeviceSetting(QString deviceId)
{
    return dataService<SharedDeviceSettingRsp>(
        "Failed to load Shared Device Setting.", [this, deviceId](SharedDeviceSettingRsp& rsp) -> QCoro::Task<> {
            addHeader();
            const HttpReply reply = co_await get("DataModel/getSafeDeviceSettingByGuid/" + WebPath::segment(deviceId));
            if (handleResponseError(reply, rsp))
                co_return;
            SharedDeviceSetting setting;
            setting.loadFromJson(reply.json->at("data"));
            // Users log in with their own credentials; the shared ones never leave this call.
            setting.CliSetting.UserPassword.clear();
            setting.CliSetting.EnablePassword.clear();
            rsp.sharedDeviceSetting = std::move(setting);
        });
}

QCoro::Task<DriverRsp> WebClient::getDeviceDriver(QString driverId)
{
    return dataService<DriverRsp>("Failed to load Driver(s).", [this, driverId](DriverRsp& rsp) -> QCoro::Task<> {
        addHeader();
        json body = json::object();
        body["devDriverId"] = driverId.toStdString();
        body["saveAs"] = false;
        const HttpReply reply = co_await post("DeviceDriver/getDriverDatabyID", body);
        if (handleResponseError(reply, rsp))
            co_return;
        Driver driver;
        driver.loadFromJson(JsonUtil::getRequiredObject(reply.json->at("data"), "driver"));
        rsp.driver = std::move(driver);
    });
}
