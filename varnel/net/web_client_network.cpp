/*
 * Loads, saves and deletes jumpboxes, SSH private keys and login profiles, and also loads the
 * device group tree and applies a profile. Public methods build a WebCall from a path, a scope, an
 * error description and mostly a reader, then hand it to call(). Passwords are enciphered both
 * ways: a list is read with a one-time key made just before its request, while a save enciphers a
 * clone with the server's public key. Readers that find data of the wrong shape throw JsonError
 * instead of returning a partial list.
 */
#include "varnel/net/web_client.h"

#include <QUuid>

#include "varnel/net/web_list_reader.h"
#include "varnel/net/web_readers.h"

namespace {

// Without braces the text has 36 characters, hyphens included.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A list of the scope whose passwords travel enciphered with a one-time key: the key goes first,
// its enciphered form rides in the path, and the reader deciphers with the pair.
template <typename Rsp, typename Read>
WebCall<Rsp> keyedListCall(WebClient& web, QString path, QString description, WebScope scope, Read read)
{
    // Made by the prepare step, which runs before any reading.
    auto pair = std::make_shared<std::optional<PasswordKeyPair>>();
    // Both lambdas hold the pair by shared_ptr, because the call outlives this function and the
    // key exists only once the prepare step has run. The client is held by reference, so it must
    // outlive the call.
    return WebCall<Rsp>::get(std::move(path), std::move(scope))
        .dataService(std::move(description))
        .preparing([&web, pair](WebRequest& request) -> QCoro::Task<> {
            const PasswordKeyPair made = co_await web.makePasswordKey();
            *pair = made;
            // The enciphered key is appended as it stands, so the path passed in must already end
            // in "key=", as "Varnel/Jumpbox/list?key=" does.
            request.path += made.encKey;
        })
        .reading([pair, read](const HttpReply& reply, Rsp& rsp) { read(reply, **pair, rsp); });
}

} // namespace

// Needs a parsed body in reply.json. Both passwords are deciphered while the record is being
// built, so the finished list holds plain text. A reply without "data" makes at() throw, which
// keeps it distinct from an empty array, a valid list of no jumpboxes.
void WebReaders::jumpboxes(const HttpReply& reply, const PasswordKeyPair& pair, JumpboxRsp& rsp)
{
    rsp.jumpboxes = readRecordList<Jumpbox>(reply.json->at("data"), [&pair](Jumpbox& jumpbox) {
        jumpbox.password = pair.decrypt(jumpbox.password);
        jumpbox.enablePassword = pair.decrypt(jumpbox.enablePassword);
    });
}

void WebReaders::privateKeys(const HttpReply& reply, const PasswordKeyPair& pair, NsSshPrivateKeyRsp& rsp)
{
    // Only the pass-phrase is deciphered; the other fields stay as loadFromJson read them.
    rsp.privateKeys = readRecordList<NsSshPrivateKey>(
        reply.json->at("data"), [&pair](NsSshPrivateKey& key) { key.passwordPhrase = pair.decrypt(key.passwordPhrase); });
}

void WebReaders::loginProfiles(const HttpReply& reply, const PasswordKeyPair& pair, LoadLoginProfilesRsp& rsp)
{
    rsp.profiles = readRecordList<LoginProfile>(reply.json->at("data"), [&pair](LoginProfile& profile) {
        // Taken by reference so that the deciphered passwords land in the profile itself and not
        // in a copy.
        CliSetting& cli = profile.connectionTemplete;
        cli.UserPassword = pair.decrypt(cli.UserPassword);
        cli.EnablePassword = pair.decrypt(cli.EnablePassword);
    });
}

void WebReaders::deviceGroupTree(const HttpReply& reply, DeviceGroupTreeRes& rsp)
{
    const Json& data = reply.json->at("data");
    if (!data.is_array())
        throw JsonError("JSON key \"data\": expected an array");
    for (const Json& item : data) {
        if (!item.is_object())
            throw JsonError("JSON key \"data\": expected an array of objects");
        DeviceGroupTree node;
        // A node that loadFromJson refuses is left out and the rest are kept, whereas an item that
        // is not an object fails the whole reply.
        if (node.loadFromJson(item))
            rsp.nodes.append(std::move(node));
    }
}

// Takes nothing from the reply: being run at all is what sets ok.
void WebReaders::saved(const HttpReply&, BoolWebRsp& rsp)
{
    rsp.ok = true;
}

WebCall<JumpboxRsp> WebClient::jumpboxesCall(WebScope scope)
{
    return keyedListCall<JumpboxRsp>(*this, "Varnel/Jumpbox/list?key=", "Failed to load the Jumpbox.", std::move(scope),
                                     WebReaders::jumpboxes);
}

WebCall<NsSshPrivateKeyRsp> WebClient::privateKeysCall(WebScope scope)
{
    return keyedListCall<NsSshPrivateKeyRsp>(*this, "Varnel/SSHPrivateKey/list?key=", "Failed to load SSH Private Key.",
                                             std::move(scope), WebReaders::privateKeys);
}

QCoro::Task<JumpboxRsp> WebClient::getAllJumpboxs(std::optional<WebScope> callScope)
{
    // This is a plain function, not a coroutine, so the scope is settled when it is called and not
    // when the task is awaited. The other methods here that return call(...) directly work the
    // same way.
    return call(jumpboxesCall(scope(callScope)));
}

QCoro::Task<NsSshPrivateKeyRsp> WebClient::getAllSshPrivateKey(std::optional<WebScope> callScope)
{
    return call(privateKeysCall(scope(callScope)));
}

QCoro::Task<NetworkSettingRsp> WebClient::getNetworkSetting(std::optional<WebScope> callScope)
{
    // Both lists come from the scope of this call, whatever a screen sets meanwhile.
    const WebScope called = scope(callScope);
    NetworkSettingRsp rsp;
    // The lists load one after the other, and a jumpbox load that throws ends the method before
    // the keys are requested. Each call makes its own one-time key, so neither reply can be
    // deciphered with the other's pair.
    QCoro::Task<JumpboxRsp> loadingJumpboxes = call(jumpboxesCall(called));
    const JumpboxRsp jumpboxes = co_await std::move(loadingJumpboxes);
    rsp.jumpboxes = jumpboxes.jumpboxes;
    QCoro::Task<NsSshPrivateKeyRsp> loadingKeys = call(privateKeysCall(called));
    const NsSshPrivateKeyRsp keys = co_await std::move(loadingKeys);
    rsp.privateKeys = keys.privateKeys;
    co_return rsp;
}

QCoro::Task<BoolWebRsp> WebClient::saveJumpbox(std::shared_ptr<Jumpbox> jumpbox, std::optional<WebScope> callScope)
{
    // The new id goes into the caller's object, not just the clone, so saving the same object
    // again sends the same id and does not create another record.
    if (jumpbox->ID.isEmpty())
        jumpbox->ID = newId();
    // Enciphering works on the clone, so the caller's object keeps its plain passwords.
    // Enciphering the original would make the next save encipher text that is already enciphered.
    return call(saveCall<Jumpbox>("Varnel/Jumpbox/save", "Failed to save the Jumpbox.", scope(callScope), jumpbox->clone(),
                                  [this](Jumpbox& copy) -> QCoro::Task<> {
                                      copy.password = co_await encriptPassword(copy.password);
                                      copy.enablePassword = co_await encriptPassword(copy.enablePassword);
                                  }));
}

QCoro::Task<BoolWebRsp> WebClient::savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey,
                                                  std::optional<WebScope> callScope)
{
    // As with jumpboxes, the caller's object receives the id, and an id that is already set is
    // kept.
    if (privateKey->ID.isEmpty())
        privateKey->ID = newId();
    return call(saveCall<NsSshPrivateKey>("Varnel/SSHPrivateKey/save", "Failed to save the Private Key.", scope(callScope),
                                          privateKey->clone(), [this](NsSshPrivateKey& copy) -> QCoro::Task<> {
                                              copy.passwordPhrase = co_await encriptPassword(copy.passwordPhrase);
                                          }));
}

QCoro::Task<BoolWebRsp> WebClient::deleteJumpbox(QString id, std::optional<WebScope> callScope)
{
    return call(removeCall("Varnel/Jumpbox/remove/", id, "Failed to delete the Jumpbox.", scope(callScope)));
}

QCoro::Task<BoolWebRsp> WebClient::deletePrivateKey(QString id, std::optional<WebScope> callScope)
{
    return call(removeCall("Varnel/SSHPrivateKey/remove/", id, "Failed to delete the Private Key.", scope(callScope)));
}

QCoro::Task<LoadLoginProfilesRsp> WebClient::getAllLoginProfiles(std::optional<WebScope> callScope)
{
    return call(keyedListCall<LoadLoginProfilesRsp>(*this, "Varnel/Profile/list?key=", "Failed to load Login Template(s).",
                                                    scope(callScope), WebReaders::loginProfiles));
}

QCoro::Task<BoolWebRsp> WebClient::saveLoginProfile(std::shared_ptr<LoginProfile> profile, std::optional<WebScope> callScope)
{
    if (profile->id.isEmpty())
        profile->id = newId();
    // The clone is wrapped in its own shared_ptr because encipherCli gets a pointer into it, and
    // that pointer must stay valid until enciphering ends.
    return call(saveCall<LoginProfile>("Varnel/Profile/save", "Failed to save Login Template(s).", scope(callScope),
                                       std::make_shared<LoginProfile>(profile->clone()),
                                       [this](LoginProfile& copy) { return encipherCli(&copy.connectionTemplete); }));
}

QCoro::Task<BoolWebRsp> WebClient::deleteProfile(QString id, std::optional<WebScope> callScope)
{
    return call(removeCall("Varnel/Profile/remove/", id, "Failed to delete Login Template(s).", scope(callScope)));
}

// Takes no scope from the caller and uses scope() as it stands at the time of the call. The
// request is turned into JSON before anything is sent, and no reader is set.
QCoro::Task<WebRsp> WebClient::applyProfile(ApplyProfileInfoReq request)
{
    json body = json::object();
    request.saveToJson(body);
    return call(WebCall<WebRsp>::post("Varnel/Profile/apply", body, scope()).dataService("Failed to apply the Profile."));
}

QCoro::Task<DeviceGroupTreeRes> WebClient::getDeviceGroupTree(std::optional<WebScope> callScope)
{
    return call(WebCall<DeviceGroupTreeRes>::get("DeviceGroup/tree?excludeTypes=3", scope(callScope))
                    .dataService("Failed to load device group(s).")
                    .reading(WebReaders::deviceGroupTree));
}

QCoro::Task<LoginProfileRsp> WebClient::getLoginProfile(QString profileId, std::optional<WebScope> callScope)
{
    // The whole list is loaded and deciphered, then searched for the one id. When nothing matches,
    // rsp.profile stays as constructed and no error is raised, so callers must check it.
    QCoro::Task<LoadLoginProfilesRsp> loading = getAllLoginProfiles(callScope);
    const LoadLoginProfilesRsp list = co_await std::move(loading);
    LoginProfileRsp rsp;
    for (const auto& profile : list.profiles) {
        if (profile->id == profileId) {
            rsp.profile = profile;
            break;
        }
    }
    co_return rsp;
}

// A coroutine on a raw pointer: cli must stay alive across both awaits. It overwrites the
// passwords in place, so it must run once per copy and never on the object a screen is editing.
QCoro::Task<> WebClient::encipherCli(CliSetting* cli)
{
    cli->UserPassword = co_await encriptPassword(cli->UserPassword);
    cli->EnablePassword = co_await encriptPassword(cli->EnablePassword);
}

// The path must end in a slash: "Varnel/Profile/remove/" becomes "Varnel/Profile/remove/%1", and
// the id is handed over separately through pathSegment. The saved reader ignores the reply's data,
// so a removal needs none.
WebCall<BoolWebRsp> WebClient::removeCall(QString path, QString id, QString description, WebScope scope)
{
    return WebCall<BoolWebRsp>::post(path + "%1", std::move(scope))
        .pathSegment(std::move(id))
        .dataService(std::move(description))
        .replyRead(WebReply::optionalData)
        .reading(WebReaders::saved);
}
