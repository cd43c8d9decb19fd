#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "varnel/model/login_profile.h"

class WebClient;

// One domain's login templates for the dialog that made the manager, loaded once per domain.
class LoginProfileMgr {
public:
    explicit LoginProfileMgr(WebClient& web);

    const QList<std::shared_ptr<LoginProfile>>& profiles() const { return m_profiles; }
    const QString& tenantId() const { return m_tenantId; }
    const QString& domainId() const { return m_domainId; }

    // Sends nothing for the domain already kept. The manager takes the new domain only with its
    // list, so a failed load is tried again by the next call. A WebExeption passes to the caller.
    QCoro::Task<bool> loadAllLoginProfiles(QString domainId, QString tenantId);
    // Empties the list and forgets the domain, so that the next load of any domain is sent.
    void clear();
    // Each in the manager's scope as it is when called, whatever a screen sets on the client
    // meanwhile.
    // Answers the given object, its id filled in; the list then holds that object itself.
    QCoro::Task<std::shared_ptr<LoginProfile>> saveProfile(std::shared_ptr<LoginProfile> profile);
    QCoro::Task<bool> deleteProfile(QString id);

    std::shared_ptr<LoginProfile> getFirstProfile() const;
    std::shared_ptr<LoginProfile> getProfileByName(const QString& name) const;
    int getProfileIndexByName(const QString& name) const;

private:
    WebClient& web() const { return m_web; }

    WebClient& m_web;
    QList<std::shared_ptr<LoginProfile>> m_profiles;
    QString m_tenantId;
    QString m_domainId;
};
