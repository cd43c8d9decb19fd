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
#include "varnel/model/user_profile.h"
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
#include "varnel/net/web_exeption.h"
#include "varnel/net/web_rsp.h"

class Config;
class FileSys;
class Loger;

// The tenant and domain that a scoped request carries; empty texts leave their header out.
struct WebScope {
    QString tenantGuid;
    QString domainGuid;
};

// The one client of the server: token, tenant and domain scope, base URLs, and the envelope that
// every operation shares (headers, requests with their timing lines, reading a reply into a
// record, the error texts, and WebExeption for the data services).
class WebClient {
public:
    using json = nlohmann::ordered_json;
    // Opens a URL in the default browser; answers whether it could.
    using UrlOpener = std::function<bool(const QUrl&)>;
    // The screen's error box for a failed record: its description, then the record's error.
    using WebMsgbox = std::function<QCoro::Task<>(QString description, StringWebRsp rsp)>;

    WebClient(Config& config, Loger& log, FileSys& fileSys);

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
    void setTenantDomain(const QString& tenantGuid, const QString& domainGuid);
    WebScope scope() const { return {m_tenantGuid, m_domainGuid}; }
    void addHeader();
    // Operations that await before their request (a key fetch, enciphering) take the scope when
    // they are called and build their headers from it, so a scope set meanwhile cannot redirect them.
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

    // The guarded steps of one operation: a transport failure goes through onTransportError, any
    // other failure's text becomes the record's error text (and is logged after failureLog, such
    // as "pub key response: ", when one is given). A WebExeption of an inner service passes.
    QCoro::Task<> guard(WebRsp& rsp, std::function<QCoro::Task<>()> steps, QString failureLog = {});
    template <typename Rsp>
    void checkResponseErrorAndThrow(const Rsp& rsp, const QString& description) const;
    // A data service: its steps under the guard, ended by checkResponseErrorAndThrow, so that any
    // failure inside it (enciphering a password included) reaches the caller as WebExeption.
    template <typename Rsp>
    QCoro::Task<Rsp> dataService(QString description, std::function<QCoro::Task<>(Rsp&)> steps);
    // The same for an operation that answers its record with the error text instead of throwing.
    // Operations hand their arguments to these from plain functions: GCC 12 destroyed a lambda that
    // owns texts twice when it stood inside a co_await expression of a coroutine.
    template <typename Rsp>
    QCoro::Task<Rsp> recordService(std::function<QCoro::Task<>(Rsp&)> steps);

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
    QCoro::Task<DeviceTypeRsp> getAllDeviceType();
    QCoro::Task<FullCmdInfoRsp> getFullCmdList(QString tenantId);
    QCoro::Task<WebRsp> commitFullCmd(QString tenantId, QList<FullCmdInfo> upsert, QStringList deletes);
    QCoro::Task<LimitCmdRsp> getLimitCommand();
    QCoro::Task<BaselineCmdRsp> getBaselineCommand(BaselineCmdReq req);
    QCoro::Task<BselineDataRsp> getBaselineData(QString location);

    // Tenants and domains, and the device search.
    QCoro::Task<TenantList> getDomainInfo();
    QCoro::Task<DomainOptionRsp> getDomainOption();
    // An empty domainIds is filled in place with every domain of the user; it must outlive the task.
    QCoro::Task<SearchDeviceResponse> searchDevice(QString keyword, QStringList& domainIds);

    // Jumpboxes and SSH keys of the current scope.
    QCoro::Task<JumpboxRsp> getAllJumpboxs();
    QCoro::Task<NsSshPrivateKeyRsp> getAllSshPrivateKey();
    QCoro::Task<NetworkSettingRsp> getNetworkSetting();
    // A new object gets its id before anything is sent; the passwords go enciphered on a copy.
    QCoro::Task<BoolWebRsp> saveJumpbox(std::shared_ptr<Jumpbox> jumpbox);
    QCoro::Task<BoolWebRsp> savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey);
    QCoro::Task<BoolWebRsp> deleteJumpbox(QString id);
    QCoro::Task<BoolWebRsp> deletePrivateKey(QString id);

    // Login templates and device groups.
    QCoro::Task<LoadLoginProfilesRsp> getAllLoginProfiles();
    QCoro::Task<BoolWebRsp> saveLoginProfile(std::shared_ptr<LoginProfile> profile);
    QCoro::Task<BoolWebRsp> deleteProfile(QString id);
    QCoro::Task<WebRsp> applyProfile(ApplyProfileInfoReq request);
    QCoro::Task<DeviceGroupTreeRes> getDeviceGroupTree();
    QCoro::Task<LoginProfileRsp> getLoginProfile(QString profileId);

    // A server device's settings.
    QCoro::Task<DeviceProfileRel> getDeviceProfileRel(QString deviceId);
    QCoro::Task<WebRsp> updateLastProfile(QString deviceId, QString profileId);
    QCoro::Task<DeviceSettingRsp> getVarnelDeviceSetting(QString deviceId, QString profileId);
    // The setting must outlive the task: a setting without id gets one.
    QCoro::Task<BoolWebRsp> saveVarnelDeviceSetting(DeviceSetting& setting);
    QCoro::Task<SharedDeviceSettingRsp> getSharedDeviceSetting(QString deviceId);
    QCoro::Task<DriverRsp> getDeviceDriver(QString driverId);

    // Incidents, maps and runbooks, in the current scope.
    QCoro::Task<IncidentTreeInfoRsp> getIncidentTree();
    QCoro::Task<SearchIncidentRsp> searchIncident(QString filter);
    QCoro::Task<IncidentRsp> getIncidentById(QString incidentId);
    QCoro::Task<IncidentSummartRsp> getIncidentSumary(QString incidentId);
    QCoro::Task<RunbookListRsp> getRunbookList(QString mapId);
    QCoro::Task<RunbookInfoRsp> getOrCreateDefaultRunbook(QString mapId);
    QCoro::Task<DeviceWithIntfRsp> getIntfaceByDevId(QStringList deviceIds);
    QCoro::Task<BoolWebRsp> updateLastIncidentId(QString deviceId, QString incidentId);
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
    // current scope, through the one-time ticket of openUrl.
    using ToastShow = std::function<void(const QString& text)>;
    QCoro::Task<> globalSearchFromOmbrel(WebMsgbox showError, ToastShow showToast, QString keyword);

    // Scheduled command collection of a device.
    QCoro::Task<ScheculeTaskCountRsp> getScheduleTaskCount(QString deviceId);
    QCoro::Task<ScheduleFrequencyRsp> getScheduleFrequencys(QString deviceId);
    QCoro::Task<SubmitScheduleRsp> checkScheduleCmdConlict(SubmitScheduleReq request);
    QCoro::Task<WebRsp> submitScheduleCmd(SubmitScheduleReq request);

private:
    // A failed exchange of a login or two-factor step: a reply of status 400 carries the server's
    // result code and description.
    void onLoginTransportError(WebRsp& rsp, const TransportFailure& failure) const;
    // Logs line and the error text at ERROR when the record failed.
    void logFailure(const WebRsp& rsp, const QString& line) const;
    // The two-factor steps: one request with the claims, read alike.
    QCoro::Task<LoginVerifyOtpRsp> processRequiredAction(json claims, QString name);

    // Saves a record enciphered as encipher makes it; the body is its JSON form.
    QCoro::Task<BoolWebRsp> saveEnciphered(QString path, QString description, WebScope scope,
                                           std::function<QCoro::Task<json>()> encipher);
    QCoro::Task<BoolWebRsp> removeById(QString path, QString id, QString description);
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

template <typename Rsp>
QCoro::Task<Rsp> WebClient::dataService(QString description, std::function<QCoro::Task<>(Rsp&)> steps)
{
    Rsp rsp;
    co_await guard(rsp, [&rsp, &steps]() { return steps(rsp); });
    checkResponseErrorAndThrow(rsp, description);
    co_return rsp;
}

template <typename Rsp>
QCoro::Task<Rsp> WebClient::recordService(std::function<QCoro::Task<>(Rsp&)> steps)
{
    Rsp rsp;
    co_await guard(rsp, [&rsp, &steps]() { return steps(rsp); });
    co_return rsp;
}
