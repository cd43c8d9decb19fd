/*
 * Loads and saves what belongs to one server device: the last login template and incident, the
 * user's own login setting, the shared setting and the driver. Each operation builds a WebCall for
 * call(), with the ids in the path or the JSON body. Passwords take special paths: a fetched
 * setting is decrypted with a key pair made for that request, a saved one is enciphered on a copy,
 * and shared ones are wiped. Operations given a dataService text throw WebExeption on failure,
 * while the others leave the failure in their record.
 */
#include "varnel/net/web_client.h"

#include <QUuid>

#include "varnel/net/web_path.h"
#include "varnel/net/web_readers.h"

void WebReaders::deviceProfileRel(const HttpReply& reply, DeviceProfileRel& rsp)
{
    const Json& data = reply.json->at("data");
    // Checked for their kind only; the record keeps the two last ids.
    JsonUtil::getRequiredString(data, "id");
    JsonUtil::getRequiredString(data, "devId");
    JsonUtil::getRequiredString(data, "userId");
    JsonUtil::getStringValue(data, "profileId");
    rsp.lastProfileId = JsonUtil::getStringValue(data, "lastProfileId");
    rsp.lastIncidentId = JsonUtil::getStringValue(data, "lastIncidentId");
}

// The pair must be the one whose encKey went out with this very request, since the server's reply
// is decrypted with it.
void WebReaders::deviceSetting(const HttpReply& reply, const PasswordKeyPair& pair, DeviceSettingRsp& rsp)
{
    DeviceSetting setting;
    setting.loadFromJson(reply.json->at("data"));
    // An empty id: the user has no setting of their own for the device.
    if (setting.id.isEmpty())
        return;
    setting.cliSetting.UserPassword = pair.decrypt(setting.cliSetting.UserPassword);
    setting.cliSetting.EnablePassword = pair.decrypt(setting.cliSetting.EnablePassword);
    // Stored last, so a failure while loading or decrypting leaves the record without a half-read
    // setting.
    rsp.deviceSetting = std::move(setting);
}

void WebReaders::sharedDeviceSetting(const HttpReply& reply, SharedDeviceSettingRsp& rsp)
{
    SharedDeviceSetting setting;
    setting.loadFromJson(reply.json->at("data"));
    // Users log in with their own credentials; the shared ones never leave the reader.
    setting.CliSetting.UserPassword.clear();
    setting.CliSetting.EnablePassword.clear();
    rsp.sharedDeviceSetting = std::move(setting);
}

void WebReaders::deviceDriver(const HttpReply& reply, DriverRsp& rsp)
{
    Driver driver;
    // The driver lies one level down, in the "driver" object inside "data".
    driver.loadFromJson(JsonUtil::getRequiredObject(reply.json->at("data"), "driver"));
    rsp.driver = std::move(driver);
}

QCoro::Task<DeviceProfileRel> WebClient::getDeviceProfileRel(QString deviceId, std::optional<WebScope> callScope)
{
    return call(WebCall<DeviceProfileRel>::get("Varnel/DeviceProfileRel/getDeviceProfileRel/%1", scope(callScope))
                    .pathSegment(deviceId)
                    .reading(WebReaders::deviceProfileRel));
}

QCoro::Task<WebRsp> WebClient::updateLastProfile(QString deviceId, QString profileId, std::optional<WebScope> callScope)
{
    json body = json::object();
    body["devId"] = deviceId.toStdString();
    body["profileId"] = profileId.toStdString();
    // The caller needs no data back, so a reply without it is accepted; a failure reaches the
    // caller as WebExeption.
    return call(WebCall<WebRsp>::post("Varnel/DeviceProfileRel/updateLastProfile", body, scope(callScope))
                    .dataService("Failed to update the last login template.")
                    .replyRead(WebReply::optionalData));
}

QCoro::Task<DeviceSettingRsp> WebClient::getVarnelDeviceSetting(QString deviceId, QString profileId, std::optional<WebScope> callScope)
{
    // Made by the prepare step, which runs before any reading.
    auto pair = std::make_shared<std::optional<PasswordKeyPair>>();
    // Both lambdas hold the pair through the shared pointer, because they run after this
    // function's locals may be gone. The optional stays empty until the prepare step fills it, so
    // the reader may dereference it only after that step.
    return call(WebCall<DeviceSettingRsp>::post("VarnelDeviceSetting/getDeviceSetting", scope(callScope))
                    .preparing([this, pair, deviceId, profileId](WebRequest& request) -> QCoro::Task<> {
                        const PasswordKeyPair made = co_await makePasswordKey();
                        *pair = made;
                        // The body is built here and not at the call above because encKey exists
                        // only once the key pair has been awaited.
                        json body = json::object();
                        body["profileId"] = profileId.toStdString();
                        body["devId"] = deviceId.toStdString();
                        body["encKey"] = made.encKey.toStdString();
                        request.body = QByteArray::fromStdString(body.dump());
                    })
                    .reading([pair](const HttpReply& reply, DeviceSettingRsp& rsp) {
                        WebReaders::deviceSetting(reply, **pair, rsp);
                    }));
}

QCoro::Task<BoolWebRsp> WebClient::saveVarnelDeviceSetting(DeviceSetting& setting, std::optional<WebScope> callScope)
{
    // The id is set on the caller's object before it is cloned, so the caller and the request
    // carry the same one and a repeated save reuses it.
    if (setting.id.isEmpty())
        setting.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // encipherCli overwrites the passwords in place, so it works on a clone; on the original, the
    // caller would be left with enciphered text and a second save would encipher it again.
    return call(saveCall<DeviceSetting>("VarnelDeviceSetting/updateDeviceSetting", "Failed to save Varnel Device Setting.",
                                        scope(callScope), std::make_shared<DeviceSetting>(setting.clone()),
                                        [this](DeviceSetting& copy) { return encipherCli(&copy.cliSetting); }));
}

QCoro::Task<SharedDeviceSettingRsp> WebClient::getSharedDeviceSetting(QString deviceId, std::optional<WebScope> callScope)
{
    return call(WebCall<SharedDeviceSettingRsp>::get("DataModel/getSafeDeviceSettingByGuid/%1", scope(callScope))
                    .pathSegment(deviceId)
                    .dataService("Failed to load Shared Device Setting.")
                    .reading(WebReaders::sharedDeviceSetting));
}

QCoro::Task<DriverRsp> WebClient::getDeviceDriver(QString driverId, std::optional<WebScope> callScope)
{
    json body = json::object();
    body["devDriverId"] = driverId.toStdString();
    body["saveAs"] = false;
    return call(WebCall<DriverRsp>::post("DeviceDriver/getDriverDatabyID", body, scope(callScope))
                    .dataService("Failed to load Driver(s).")
                    .reading(WebReaders::deviceDriver));
}
