#include "varnel/net/web_client.h"

#include <QUuid>

#include "varnel/net/web_list_reader.h"
#include "varnel/net/web_path.h"

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

QCoro::Task<JumpboxRsp> WebClient::getAllJumpboxs()
{
    return dataService<JumpboxRsp>(
        "Failed to load the Jumpbox.", [this, scope = scope()](JumpboxRsp& rsp) -> QCoro::Task<> {
            const PasswordKeyPair pair = co_await makePasswordKey();
            addHeader(scope);
            const HttpReply reply = co_await get("Varnel/Jumpbox/list?key=" + pair.encKey);
            if (handleResponseError(reply, rsp))
                co_return;
            rsp.jumpboxes = readRecordList<Jumpbox>(reply.json->at("data"), [&pair](Jumpbox& jumpbox) {
                jumpbox.password = pair.decrypt(jumpbox.password);
                jumpbox.enablePassword = pair.decrypt(jumpbox.enablePassword);
            });
        });
}

QCoro::Task<NsSshPrivateKeyRsp> WebClient::getAllSshPrivateKey()
{
    return dataService<NsSshPrivateKeyRsp>(
        "Failed to load SSH Private Key.", [this, scope = scope()](NsSshPrivateKeyRsp& rsp) -> QCoro::Task<> {
            const PasswordKeyPair pair = co_await makePasswordKey();
            addHeader(scope);
            const HttpReply reply = co_await get("Varnel/SSHPrivateKey/list?key=" + pair.encKey);
            if (handleResponseError(reply, rsp))
                co_return;
            rsp.privateKeys = readRecordList<NsSshPrivateKey>(
                reply.json->at("data"), [&pair](NsSshPrivateKey& key) { key.passwordPhrase = pair.decrypt(key.passwordPhrase); });
        });
}

QCoro::Task<NetworkSettingRsp> WebClient::getNetworkSetting()
{
    const WebScope called = scope();
    NetworkSettingRsp rsp;
    const JumpboxRsp jumpboxes = co_await getAllJumpboxs();
    rsp.jumpboxes = jumpboxes.jumpboxes;
    // Both lists come from the scope of this call, whatever a screen set meanwhile.
    setTenantDomain(called.tenantGuid, called.domainGuid);
    const NsSshPrivateKeyRsp keys = co_await getAllSshPrivateKey();
    rsp.privateKeys = keys.privateKeys;
    co_return rsp;
}

QCoro::Task<BoolWebRsp> WebClient::saveJumpbox(std::shared_ptr<Jumpbox> jumpbox)
{
    if (jumpbox->ID.isEmpty())
        jumpbox->ID = newId();
    return saveEnciphered("Varnel/Jumpbox/save", "Failed to save the Jumpbox.", scope(),
                          [this, copy = jumpbox->clone()]() -> QCoro::Task<json> {
                              copy->password = co_await encriptPassword(copy->password);
                              copy->enablePassword = co_await encriptPassword(copy->enablePassword);
                              json body = json::object();
                              copy->saveToJson(body);
                              co_return body;
                          });
}

QCoro::Task<BoolWebRsp> WebClient::savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey)
{
    if (privateKey->ID.isEmpty())
        privateKey->ID = newId();
    return saveEnciphered("Varnel/SSHPrivateKey/save", "Failed to save the Private Key.", scope(),
                          [this, copy = privateKey->clone()]() -> QCoro::Task<json> {
                              copy->passwordPhrase = co_await encriptPassword(copy->passwordPhrase);
                              json body = json::object();
                              copy->saveToJson(body);
                              co_return body;
                          });
}

QCoro::Task<BoolWebRsp> WebClient::deleteJumpbox(QString id)
{
    return removeById("Varnel/Jumpbox/remove/", id, "Failed to delete the Jumpbox.");
}

QCoro::Task<BoolWebRsp> WebClient::deletePrivateKey(QString id)
{
    return removeById("Varnel/SSHPrivateKey/remove/", id, "Failed to delete the Private Key.");
}

QCoro::Task<LoadLoginProfilesRsp> WebClient::getAllLoginProfiles()
{
    return dataService<LoadLoginProfilesRsp>(
        "Failed to load Login Template(s).", [this, scope = scope()](LoadLoginProfilesRsp& rsp) -> QCoro::Task<> {
            const PasswordKeyPair pair = co_await makePasswordKey();
            addHeader(scope);
            const HttpReply reply = co_await get("Varnel/Profile/list?key=" + pair.encKey);
            if (handleResponseError(reply, rsp))
                co_return;
            rsp.profiles = readRecordList<LoginProfile>(reply.json->at("data"), [&pair](LoginProfile& profile) {
                CliSetting& cli = profile.connectionTemplete;
                cli.UserPassword = pair.decrypt(cli.UserPassword);
                cli.EnablePassword = pair.decrypt(cli.EnablePassword);
            });
        });
}

QCoro::Task<BoolWebRsp> WebClient::saveLoginProfile(std::shared_ptr<LoginProfile> profile)
{
    if (profile->id.isEmpty())
        profile->id = newId();
    auto copy = std::make_shared<LoginProfile>(profile->clone());
    return saveEnciphered("Varnel/Profile/save", "Failed to save Login Template(s).", scope(),
                          [this, copy]() -> QCoro::Task<json> {
                              CliSetting& cli = copy->connectionTemplete;
                              cli.UserPassword = co_await encriptPassword(cli.UserPassword);
                              cli.EnablePassword = co_await encriptPassword(cli.EnablePassword);
                              json body = json::object();
                              copy->saveToJson(body);
                              co_return body;
                          });
}

QCoro::Task<BoolWebRsp> WebClient::deleteProfile(QString id)
{
    return removeById("Varnel/Profile/remove/", id, "Failed to delete Login Template(s).");
}

QCoro::Task<WebRsp> WebClient::applyProfile(ApplyProfileInfoReq request)
{
    return dataService<WebRsp>("Failed to apply the Profile.", [this, request](WebRsp& rsp) -> QCoro::Task<> {
        addHeader();
        json body = json::object();
        request.saveToJson(body);
        const HttpReply reply = co_await post("Varnel/Profile/apply", body);
        handleResponseError(reply, rsp);
    });
}

QCoro::Task<DeviceGroupTreeRes> WebClient::getDeviceGroupTree()
{
    return dataService<DeviceGroupTreeRes>("Failed to load device group(s).", [this](DeviceGroupTreeRes& rsp) -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("DeviceGroup/tree?excludeTypes=3");
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = reply.json->at("data");
        if (!data.is_array())
            throw JsonError("JSON key \"data\": expected an array");
        for (const json& item : data) {
            if (!item.is_object())
                throw JsonError("JSON key \"data\": expected an array of objects");
            DeviceGroupTree node;
            if (node.loadFromJson(item))
                rsp.nodes.append(std::move(node));
        }
    });
}

QCoro::Task<LoginProfileRsp> WebClient::getLoginProfile(QString profileId)
{
    const LoadLoginProfilesRsp list = co_await getAllLoginProfiles();
    LoginProfileRsp rsp;
    for (const auto& profile : list.profiles) {
        if (profile->id == profileId) {
            rsp.profile = profile;
            break;
        }
    }
    co_return rsp;
}

QCoro::Task<BoolWebRsp> WebClient::saveEnciphered(QString path, QString description, WebScope scope,
                                                  std::function<QCoro::Task<json>()> encipher)
{
    return dataService<BoolWebRsp>(description, [this, path, scope, encipher](BoolWebRsp& rsp) -> QCoro::Task<> {
        const json body = co_await encipher();
        addHeader(scope);
        const HttpReply reply = co_await post(path, body);
        rsp.ok = !handleResponseError(reply, rsp, false);
    });
}

QCoro::Task<BoolWebRsp> WebClient::removeById(QString path, QString id, QString description)
{
    return dataService<BoolWebRsp>(description, [this, path, id](BoolWebRsp& rsp) -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await post(path + WebPath::segment(id));
        rsp.ok = !handleResponseError(reply, rsp, false);
    });
}
