#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include "varnel/model/apply_profile_info_req.h"
#include "varnel/model/audit_log.h"
#include "varnel/model/device_setting.h"
#include "varnel/model/jumpbox.h"
#include "varnel/model/login_profile.h"
#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/net/audit_log_setting_rsp.h"
#include "varnel/net/auth_ticket_rsp.h"
#include "varnel/net/baseline_rsp.h"
#include "varnel/net/command_list_rsp.h"
#include "varnel/net/device_group_tree_res.h"
#include "varnel/net/device_setting_rsp.h"
#include "varnel/net/device_type_rsp.h"
#include "varnel/net/http_client.h"
#include "varnel/net/history_req.h"
#include "varnel/net/http_reply.h"
#include "varnel/net/incident_rsp.h"
#include "varnel/net/login_profile_rsp.h"
#include "varnel/net/login_rsp.h"
#include "varnel/net/network_setting_rsp.h"
#include "varnel/net/password_key_pair.h"
#include "varnel/net/publish_req.h"
#include "varnel/net/rsa_public_key.h"
#include "varnel/net/rsp_check_version.h"
#include "varnel/net/rsp_get_public_key.h"
#include "varnel/net/schedule_rsp.h"
#include "varnel/net/search_device_response.h"
#include "varnel/net/sso_info.h"
#include "varnel/net/tenant_list.h"
#include "varnel/net/transport_failure.h"
#include "varnel/net/user_profile_rsp.h"
#include "varnel/net/web_call.h"
#include "varnel/net/web_exeption.h"
#include "varnel/net/web_readers.h"
#include "varnel/net/web_rsp.h"

class Config;
class FileSys;
class Loger;

// The one client of the server: token, the screens' default scope, base URLs, and the envelope
// that every operation shares: each operation is a WebCall that call() sends with the headers,
// timing line, log lines, error model and WebExeption of the data services.
class WebClient {
public:
    using json = nlohmann::ordered_json;
    // Opens a URL in the default browser; answers whether it could.
    using UrlOpener = std::function<bool(const QUrl&)>;
    // The screen's error box for a failed record: its description, then the record's error.
    using WebMsgbox = std::function<QCoro::Task<>(QString description, StringWebRsp rsp)>;

    WebClient(Config& config, Loger& log, FileSys& fileSys);
    // Ends the calls in flight first, each with its failure, while the members they read are there.
    ~WebClient();

    HttpClient& http() { return m_http; }

    bool verifyCertificate() const { return m_verifyCertificate; }
    void setVerifyCertificate(bool verify) { m_verifyCertificate = verify; }
    // Trusts exactly this certificate of that host and port from now on (while verifyCertificate
    // is off, as for every server the user trusted).
    bool trustCertificate(const PeerCertificate& certificate);

    const QString& accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& token) { m_accessToken = token; }
    const QString& publicKeyModulus() const { return m_publicKeyModulus; }
    const QString& publicKeyExponent() const { return m_publicKeyExponent; }
    const QString& tenantGuid() const { return m_tenantGuid; }
    const QString& domainGuid() const { return m_domainGuid; }
    const QString& clientServerUrl() const { return m_clientServerUrl; }
    const QString& apiServerUrl() const { return m_apiServerUrl; }

    // Set-up.
    void initOption();
    void setClientServerUrl(const QString& origin);
    void setApiServerUrl(const QString& url);
    // The screens' default scope: an operation takes it when it is called and keeps it to its end.
    void setTenantDomain(const QString& tenantGuid, const QString& domainGuid);
    WebScope scope() const { return {m_tenantGuid, m_domainGuid}; }
    // The scope a caller gave an operation, the default when none.
    WebScope scope(const std::optional<WebScope>& callScope) const { return callScope.value_or(scope()); }
    void addHeader();
    void addHeader(const WebScope& scope);
    void removeTokenHeader();

    // Requests with the headers as they stand; each writes its timing line when the reply's
    // status is 200 to 299 and throws TransportFailure otherwise.
    QCoro::Task<HttpReply> get(const QString& path);
    QCoro::Task<HttpReply> post(const QString& path);
    QCoro::Task<HttpReply> post(const QString& path, const json& data);
    QCoro::Task<HttpReply> post(const QString& path, const QString& jsonText);
    QCoro::Task<HttpReply> del(const QString& path);
    // The one primitive below them, for operations that change an option for their own request.
    QCoro::Task<HttpReply> request(QByteArray method, QString path, std::optional<QByteArray> body,
                                   HttpOptions options);
    // Never fails: a failed download leaves the file as it was.
    QCoro::Task<> download(const QString& path, const QString& file);

    // The value's text, secrets masked, cut to 128 characters.
    static QString overview(const json& value);
    static QString overview(const HttpReply& reply);

    // Reply reading and error texts.
    bool handleResponseError(const HttpReply& reply, WebRsp& rsp, bool requireData = true) const;
    std::optional<QString> getResponseErrorMessage(const HttpReply* reply, WebRsp& rsp, bool requireData = true) const;
    void onTransportError(WebRsp& rsp, const TransportFailure& failure) const;

    // Sends one operation: its request line, prepare steps, headers, request and timing line,
    // response line, the error model and its reader; a failure lands in the record (logged with
    // the failure line) or, for a data service, is thrown as WebExeption.
    template <typename Rsp>
    QCoro::Task<Rsp> call(WebCall<Rsp> op);
    template <typename Rsp>
    void checkResponseErrorAndThrow(const Rsp& rsp, const QString& description) const;

    // Password cryptography.
    QCoro::Task<RspGetPublicKey> getPublicKey();
    static RsaPublicKey makePublicKey(const QString& modulus, const QString& exponent);
    static QString rsaEncrypt(const QString& text, const QString& modulus, const QString& exponent);
    QCoro::Task<QString> encriptPassword(QString text);
    QCoro::Task<PasswordKeyPair> makePasswordKey();

    // Server discovery and version. The compatibility site has a client of its own, which always
    // verifies certificates.
    QCoro::Task<RspGetApiServer> getApiServerInfo();
    QCoro::Task<RspCheckVersion> getOmbrelVersion();
    static QCoro::Task<OmbrelCompatibilityInfo> getOmbrelCompatibilityInfo(Config& config, Loger& log,
                                                                           QString softwareVersion,
                                                                           std::shared_ptr<RequestCancel> cancel = {});

    // Login steps; none of them throws.
    QCoro::Task<LoginRsp> login(QString principal, QString credential, QString realmId = {}, QString realmType = {},
                                QString realmAlias = {});
    QCoro::Task<AuthTicketRsp> authTicket(QString ticket);
    QCoro::Task<LoginRsp> logout();
    QCoro::Task<LoginTypeRsp> getLoginType();
    QCoro::Task<RspGetSSO> getSSOInfo();
    QCoro::Task<RspGetSSOToken> getSSOToken(QString ticket);
    QCoro::Task<LoginVerifyOtpRsp> loginVerifyOtp(QString code);
    QCoro::Task<LoginVerifyOtpRsp> loginSkipMfaInit();

    // Hands the logged-in user to a page of the web interface with a one-time ticket.
    QCoro::Task<StringWebRsp> applyTicket();
    QCoro::Task<> openUrl(WebMsgbox showError, QString redirect);
    static QUrl makeAuthorizeUrl(const QString& clientServerUrl, const QString& ticket, const QString& redirect);
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }
    bool openInBrowser(const QUrl& url) const;

    // Profile and live audit.
    QCoro::Task<RspGetUserProfile> getUserProfile();
    QCoro::Task<WebRsp> uploadAuditLog(AuditLog record);
    QCoro::Task<AuditLogSettingRsp> getAuditLogSetting();

    // The net time-outs of the settings in milliseconds; the default when one is not positive.
    static int connectTimeoutMs(const Config& config, Loger& log);
    static int receiveTimeoutMs(const Config& config, Loger& log);

    // Device types, full commands, the command filter and baselines.
    QCoro::Task<DeviceTypeRsp> getAllDeviceType(std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<FullCmdInfoRsp> getFullCmdList(QString tenantId);
    QCoro::Task<WebRsp> commitFullCmd(QString tenantId, QList<FullCmdInfo> upsert, QStringList deletes);
    QCoro::Task<LimitCmdRsp> getLimitCommand(std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<BaselineCmdRsp> getBaselineCommand(BaselineCmdReq req);
    QCoro::Task<BselineDataRsp> getBaselineData(QString location);

    // Tenants and domains, and the device search.
    QCoro::Task<TenantList> getDomainInfo();
    QCoro::Task<DomainOptionRsp> getDomainOption(std::optional<WebScope> callScope = std::nullopt);
    // An empty domainIds is filled in place with every domain of the user; it must outlive the task.
    QCoro::Task<SearchDeviceResponse> searchDevice(QString keyword, QStringList& domainIds);

    // Jumpboxes and SSH keys of the current scope.
    QCoro::Task<JumpboxRsp> getAllJumpboxs(std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<NsSshPrivateKeyRsp> getAllSshPrivateKey(std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<NetworkSettingRsp> getNetworkSetting(std::optional<WebScope> callScope = std::nullopt);
    // A new object gets its id before anything is sent; the passwords go enciphered on a copy.
    QCoro::Task<BoolWebRsp> saveJumpbox(std::shared_ptr<Jumpbox> jumpbox, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<BoolWebRsp> savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<BoolWebRsp> deleteJumpbox(QString id, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<BoolWebRsp> deletePrivateKey(QString id, std::optional<WebScope> callScope = std::nullopt);

    // Login templates and device groups.
    QCoro::Task<LoadLoginProfilesRsp> getAllLoginProfiles(std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<BoolWebRsp> saveLoginProfile(std::shared_ptr<LoginProfile> profile, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<BoolWebRsp> deleteProfile(QString id, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<WebRsp> applyProfile(ApplyProfileInfoReq request);
    QCoro::Task<DeviceGroupTreeRes> getDeviceGroupTree(std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<LoginProfileRsp> getLoginProfile(QString profileId, std::optional<WebScope> callScope = std::nullopt);

    // A server device's settings.
    QCoro::Task<DeviceProfileRel> getDeviceProfileRel(QString deviceId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<WebRsp> updateLastProfile(QString deviceId, QString profileId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<DeviceSettingRsp> getVarnelDeviceSetting(QString deviceId, QString profileId, std::optional<WebScope> callScope = std::nullopt);
    // The setting must outlive the task: a setting without id gets one.
    QCoro::Task<BoolWebRsp> saveVarnelDeviceSetting(DeviceSetting& setting, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<SharedDeviceSettingRsp> getSharedDeviceSetting(QString deviceId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<DriverRsp> getDeviceDriver(QString driverId, std::optional<WebScope> callScope = std::nullopt);

    // Incidents, maps and runbooks, in the current scope.
    QCoro::Task<IncidentTreeInfoRsp> getIncidentTree();
    QCoro::Task<SearchIncidentRsp> searchIncident(QString filter, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<IncidentRsp> getIncidentById(QString incidentId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<IncidentSummartRsp> getIncidentSumary(QString incidentId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<RunbookListRsp> getRunbookList(QString mapId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<RunbookInfoRsp> getOrCreateDefaultRunbook(QString mapId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<DeviceWithIntfRsp> getIntfaceByDevId(QStringList deviceIds);
    QCoro::Task<BoolWebRsp> updateLastIncidentId(QString deviceId, QString incidentId, std::optional<WebScope> callScope = std::nullopt);
    QCoro::Task<NewIncidentRes> newIncident(NewIncidentReq request);
    QCoro::Task<WebRsp> addDevice2Incident(QString deviceId, QString incidentId);
    QCoro::Task<CreateMapRsp> createMap();
    QCoro::Task<MapInfoRsp> getMapInfo(QString mapId);
    QCoro::Task<AddCliNodeRes> addCliNode(AddCliNodeReq request);

    // Posts to an incident, its map and runbook; the request alone gets the big-data send time-out.
    QCoro::Task<PublishRsp> publish(PublishReq request);
    static std::optional<json> getMapValue(const json& map, const char* key);

    // The device-data history and its tags.
    QCoro::Task<WebRsp> submitCommand(SubmitCommandReq request);
    QCoro::Task<WebRsp> submitTag(SubmitTagReq request);
    QCoro::Task<WebRsp> deleteTag(QString tagId);
    // Opens the platform's web search for the keyword (cut to 256 characters with a toast) in the
    // given scope, through the one-time ticket of openUrl.
    using ToastShow = std::function<void(const QString& text)>;
    QCoro::Task<> globalSearchFromOmbrel(WebMsgbox showError, ToastShow showToast, QString keyword, WebScope scope);

    // Scheduled command collection of a device.
    QCoro::Task<ScheculeTaskCountRsp> getScheduleTaskCount(QString deviceId);
    QCoro::Task<ScheduleFrequencyRsp> getScheduleFrequencys(QString deviceId);
    QCoro::Task<SubmitScheduleRsp> checkScheduleCmdConlict(SubmitScheduleReq request);
    QCoro::Task<WebRsp> submitScheduleCmd(SubmitScheduleReq request);

private:
    // The untyped body of call(): read and refused hold the operation's readers bound to its record.
    QCoro::Task<> exchange(WebOperation op, WebRsp& rsp, std::function<void(const HttpReply&)> read,
                           std::function<void(const TransportFailure&)> refused);
    HttpOptions requestOptions(const WebOperation& op);
    // A failed exchange of a login or two-factor step: a reply of status 400 carries the server's
    // result code and description.
    void onLoginTransportError(WebRsp& rsp, const TransportFailure& failure) const;
    // The two-factor steps: one request with the claims, read alike.
    QCoro::Task<LoginVerifyOtpRsp> processRequiredAction(json claims, QString name);
    WebCall<JumpboxRsp> jumpboxesCall(WebScope scope);
    WebCall<NsSshPrivateKeyRsp> privateKeysCall(WebScope scope);
    // Saves a copy of a record, its passwords enciphered in place by encipher; its JSON form is the body.
    template <typename Record>
    WebCall<BoolWebRsp> saveCall(QString path, QString description, WebScope scope, std::shared_ptr<Record> copy,
                                 std::function<QCoro::Task<>(Record&)> encipher);
    // Enciphers both passwords of a login setting in place.
    QCoro::Task<> encipherCli(CliSetting* cli);
    WebCall<BoolWebRsp> removeCall(QString path, QString id, QString description, WebScope scope);
    // Logs the failure of a data service; false when the record holds no error.
    bool logException(const WebRsp& rsp, const QString& description) const;
    QString certificateTrustFile() const;

    Config& m_config;
    Loger& m_log;
    FileSys& m_fileSys;
    HttpClient m_http;
    bool m_verifyCertificate = true;
    QString m_accessToken;
    QString m_publicKeyModulus;
    QString m_publicKeyExponent;
    QString m_tenantGuid;
    QString m_domainGuid;
    QString m_clientServerUrl;
    QString m_apiServerUrl;
    UrlOpener m_urlOpener;
};

template <typename Rsp>
void WebClient::checkResponseErrorAndThrow(const Rsp& rsp, const QString& description) const
{
    if (logException(rsp, description))
        throw WebExeption(*rsp.errorMessage, description, std::make_shared<const Rsp>(rsp));
}

template <typename Record>
WebCall<BoolWebRsp> WebClient::saveCall(QString path, QString description, WebScope scope, std::shared_ptr<Record> copy,
                                        std::function<QCoro::Task<>(Record&)> encipher)
{
    return WebCall<BoolWebRsp>::post(std::move(path), std::move(scope))
        .dataService(std::move(description))
        .replyRead(WebReply::optionalData)
        .preparing([copy, encipher](WebRequest& request) -> QCoro::Task<> {
            QCoro::Task<> enciphering = encipher(*copy);
            co_await std::move(enciphering);
            json body = json::object();
            copy->saveToJson(body);
            request.body = QByteArray::fromStdString(body.dump());
        })
        .reading(WebReaders::saved);
}

template <typename Rsp>
QCoro::Task<Rsp> WebClient::call(WebCall<Rsp> op)
{
    Rsp rsp;
    std::function<void(const HttpReply&)> read;
    if (op.read)
        read = [&op, &rsp](const HttpReply& reply) { op.read(reply, rsp); };
    std::function<void(const TransportFailure&)> refused;
    if (op.refused)
        refused = [&op, &rsp](const TransportFailure& failure) { op.refused(failure, rsp); };
    QCoro::Task<> exchanged = exchange(op, rsp, std::move(read), std::move(refused));
    co_await std::move(exchanged);
    if (op.throwing)
        checkResponseErrorAndThrow(rsp, *op.throwing);
    co_return rsp;
}
