/*
 * Caches the login templates of one domain and keeps that cache in step with the server. A load
 * fixes the tenant and domain that later saves and deletes are sent under, and these touch the
 * list only after the server has accepted them. The lookups read the cached list and send nothing.
 */
#include "varnel/mgr/login_profile_mgr.h"

#include <algorithm>

#include <QUuid>

#include "varnel/net/web_client.h"

LoginProfileMgr::LoginProfileMgr(WebClient& web)
    : m_web(web)
{
}

QCoro::Task<bool> LoginProfileMgr::loadAllLoginProfiles(QString domainId, QString tenantId)
{
    // Only the domain id is compared. A new or cleared manager holds an empty one, so a call with
    // an empty id also returns here without a request.
    if (domainId == m_domainId)
        co_return true;
    web().setTenantDomain(tenantId, domainId);
    const LoadLoginProfilesRsp rsp = co_await web().getAllLoginProfiles();
    m_tenantId = tenantId;
    m_domainId = domainId;
    m_profiles = rsp.profiles;
    co_return true;
}

void LoginProfileMgr::clear()
{
    m_profiles.clear();
    m_tenantId.clear();
    m_domainId.clear();
}

QCoro::Task<std::shared_ptr<LoginProfile>> LoginProfileMgr::saveProfile(std::shared_ptr<LoginProfile> profile)
{
    // A new template gets its id before it is sent, and keeps it even if the server refuses the
    // save.
    if (profile->id.isEmpty())
        profile->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Made before the await: the call takes the scope as it is now.
    QCoro::Task<BoolWebRsp> saving = web().saveLoginProfile(profile, WebScope{m_tenantId, m_domainId});
    const BoolWebRsp rsp = co_await std::move(saving);
    // A refusal leaves the list unchanged, yet the same object is returned, so the result alone
    // does not show whether the save was accepted.
    if (rsp.ok) {
        const auto kept = std::find_if(m_profiles.begin(), m_profiles.end(),
                                       [&profile](const auto& item) { return item->id == profile->id; });
        if (kept != m_profiles.end())
            *kept = profile;
        else
            m_profiles.append(profile);
    }
    co_return profile;
}

QCoro::Task<bool> LoginProfileMgr::deleteProfile(QString id)
{
    QCoro::Task<BoolWebRsp> deleting = web().deleteProfile(id, WebScope{m_tenantId, m_domainId});
    const BoolWebRsp rsp = co_await std::move(deleting);
    if (rsp.ok)
        m_profiles.removeIf([&id](const auto& item) { return item->id == id; });
    co_return rsp.ok;
}

std::shared_ptr<LoginProfile> LoginProfileMgr::getFirstProfile() const
{
    return m_profiles.isEmpty() ? nullptr : m_profiles.first();
}

std::shared_ptr<LoginProfile> LoginProfileMgr::getProfileByName(const QString& name) const
{
    const int index = getProfileIndexByName(name);
    return index < 0 ? nullptr : m_profiles[index];
}

// The match is exact and case-sensitive; among equal names the first in the list wins.
int LoginProfileMgr::getProfileIndexByName(const QString& name) const
{
    for (int i = 0; i < m_profiles.size(); ++i) {
        if (m_profiles[i]->name == name)
            return i;
    }
    return -1;
}
