#pragma once

#include <QString>

#include "varnel/net/audit_log_setting_rsp.h"
#include "varnel/net/auth_ticket_rsp.h"
#include "varnel/net/baseline_rsp.h"
#include "varnel/net/command_list_rsp.h"
#include "varnel/net/device_group_tree_res.h"
#include "varnel/net/device_setting_rsp.h"
#include "varnel/net/device_type_rsp.h"
#include "varnel/net/http_reply.h"
#include "varnel/net/incident_rsp.h"
#include "varnel/net/login_profile_rsp.h"
#include "varnel/net/login_rsp.h"
#include "varnel/net/network_setting_rsp.h"
#include "varnel/net/password_key_pair.h"
#include "varnel/net/publish_req.h"
#include "varnel/net/rsp_check_version.h"
#include "varnel/net/rsp_get_public_key.h"
#include "varnel/net/schedule_rsp.h"
#include "varnel/net/search_device_response.h"
#include "varnel/net/sso_info.h"
#include "varnel/net/tenant_list.h"
#include "varnel/net/transport_failure.h"
#include "varnel/net/user_profile_rsp.h"
#include "varnel/net/web_call.h"
#include "varnel/net/web_rsp.h"

// How each server operation reads its reply into its record, once the error model found no error
// (raw replies aside): plain functions of the reply, throwing on a value of the wrong kind.
namespace WebReaders {

// Login steps.
void login(const HttpReply& reply, LoginRsp& rsp);
void loginRefusal(const TransportFailure& failure, LoginRsp& rsp);
void authTicket(const HttpReply& reply, AuthTicketRsp& rsp);
void loginType(const HttpReply& reply, LoginTypeRsp& rsp);
void ssoServers(const HttpReply& reply, RspGetSSO& rsp);
void ssoToken(const HttpReply& reply, RspGetSSOToken& rsp);
void requiredAction(const HttpReply& reply, LoginVerifyOtpRsp& rsp);
void requiredActionRefusal(const TransportFailure& failure, LoginVerifyOtpRsp& rsp);
void ticket(const HttpReply& reply, StringWebRsp& rsp);

// Profile, audit, key and server files.
void userProfile(const HttpReply& reply, RspGetUserProfile& rsp);
void auditLogSetting(const HttpReply& reply, AuditLogSettingRsp& rsp);
void publicKey(const HttpReply& reply, RspGetPublicKey& rsp);
void apiServer(const HttpReply& reply, RspGetApiServer& rsp);
void releaseInfo(const HttpReply& reply, RspCheckVersion& rsp);

// Commands and baselines; only the latest count baselines are kept (all when count < 0).
void fullCmds(const HttpReply& reply, FullCmdInfoRsp& rsp);
void limitCommand(const HttpReply& reply, LimitCmdRsp& rsp);
void baselineCommands(const HttpReply& reply, int count, BaselineCmdRsp& rsp);
void baselineData(const HttpReply& reply, BselineDataRsp& rsp);

// Devices, device types, tenants and domains; settings' passwords are deciphered with the pair.
void deviceTypes(const HttpReply& reply, DeviceTypeRsp& rsp);
void deviceProfileRel(const HttpReply& reply, DeviceProfileRel& rsp);
void deviceSetting(const HttpReply& reply, const PasswordKeyPair& pair, DeviceSettingRsp& rsp);
void sharedDeviceSetting(const HttpReply& reply, SharedDeviceSettingRsp& rsp);
void deviceDriver(const HttpReply& reply, DriverRsp& rsp);
void domainInfo(const HttpReply& reply, TenantList& rsp);
void domainOption(const HttpReply& reply, DomainOptionRsp& rsp);
void searchDevices(const HttpReply& reply, SearchDeviceResponse& rsp);

// Incidents, maps and runbooks; what is found is stamped with the scope it was asked in.
void incidentTree(const HttpReply& reply, IncidentTreeInfoRsp& rsp);
void incidents(const HttpReply& reply, const WebScope& scope, SearchIncidentRsp& rsp);
void incidentSummary(const HttpReply& reply, const WebScope& scope, IncidentSummartRsp& rsp);
void runbooks(const HttpReply& reply, RunbookListRsp& rsp);
void runbook(const HttpReply& reply, RunbookInfoRsp& rsp);
void devicesWithIntfs(const HttpReply& reply, DeviceWithIntfRsp& rsp);
void newIncident(const HttpReply& reply, NewIncidentRes& rsp);
void createdMap(const HttpReply& reply, CreateMapRsp& rsp);
void mapInfo(const HttpReply& reply, const QString& mapId, MapInfoRsp& rsp);
void cliNode(const HttpReply& reply, AddCliNodeRes& rsp);

// Network settings, login templates and device groups.
void jumpboxes(const HttpReply& reply, const PasswordKeyPair& pair, JumpboxRsp& rsp);
void privateKeys(const HttpReply& reply, const PasswordKeyPair& pair, NsSshPrivateKeyRsp& rsp);
void loginProfiles(const HttpReply& reply, const PasswordKeyPair& pair, LoadLoginProfilesRsp& rsp);
void deviceGroupTree(const HttpReply& reply, DeviceGroupTreeRes& rsp);
// A save or delete that the server took.
void saved(const HttpReply& reply, BoolWebRsp& rsp);

// Publishing and scheduled collection.
void published(const HttpReply& reply, PublishRsp& rsp);
void scheduleTaskCount(const HttpReply& reply, ScheculeTaskCountRsp& rsp);
void scheduleFrequencys(const HttpReply& reply, const QString& deviceId, ScheduleFrequencyRsp& rsp);
void scheduleConflicts(const HttpReply& reply, SubmitScheduleRsp& rsp);

} // namespace WebReaders
