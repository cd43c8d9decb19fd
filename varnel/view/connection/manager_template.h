#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "varnel/model/tenant_info.h"

class QHBoxLayout;
class TenantDomainMgr;

// The body of the dialogs that keep a domain's login material on the server: the tenant and
// domain choice, an optional "Add" button and the manager's table in a fixed area. It tells the
// manager of every change of domain and knows nothing of the rows.
class ManagerTemplate : public QWidget {
public:
    using DomainChange = std::function<void(std::shared_ptr<const DomainInfo> domain)>;

    // Without a domain the frame starts in the one TenantDomainMgr gives for no names. The
    // starting domain reaches onDomainChange once the frame has been shown.
    ManagerTemplate(TenantDomainMgr& domains, QWidget* table, std::shared_ptr<const DomainInfo> domainInfo,
                    DomainChange onDomainChange, std::function<void()> onAdd = {}, QWidget* parent = nullptr);

    const QString& tenantName() const { return m_tenantName; }
    const std::optional<QString>& domainName() const { return m_domainName; }

    // What choosing a name in either drop-down does.
    void chooseTenant(const QString& name);
    void chooseDomain(const QString& name);

    // The captions of both drop-downs: the two names share 36 characters, each keeping at least 18,
    // and a name longer than its share ends in "...".
    static std::pair<QString, QString> cutLabels(const QString& tenant, const QString& domain);
    // "Cancel" when onClose is given, then "OK" when onOk is given.
    static QList<QWidget*> buildActions(std::function<void()> onOk, std::function<void()> onClose);

    static constexpr QSize kSize{640, 460};

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList domainNames() const;
    void redraw();

    TenantDomainMgr& m_domains;
    DomainChange m_onDomainChange;
    std::shared_ptr<const DomainInfo> m_initial;
    QString m_tenantName;
    std::optional<QString> m_domainName;
    QHBoxLayout* m_choices;
    bool m_shown = false;
};
