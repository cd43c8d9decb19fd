/*
 * Shows a tenant and a domain drop-down above a table and turns each choice into a domain record
 * for the callback. A chosen name goes to TenantDomainMgr::getDomainInfo, the stored names are
 * updated, and redraw() builds both drop-downs anew from those names and the current tenant list.
 * chooseTenant() redraws before it calls back, chooseDomain() calls back before it stores the name
 * and redraws. The starting domain is settled in the constructor but reported only after the first
 * show.
 */
#include "varnel/view/connection/manager_template.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kShared = 36;
constexpr int kKept = 18;
const QString kEllipsis = QStringLiteral("...");

// A name of up to 18 characters stays whole. Beside an other name of more than 18 the limit is 18,
// otherwise it is whatever the other leaves of 36. A name of 30 beside one of 10 may take 26, so
// 23 characters and the three dots remain; a name of 20 there fits uncut.
QString cut(const QString& name, const QString& other)
{
    if (name.size() <= kKept)
        return name;
    const int allowance = other.size() > kKept ? kKept : kShared - int(other.size());
    if (allowance >= name.size())
        return name;
    return name.left(allowance - int(kEllipsis.size())) + kEllipsis;
}

QLabel* choiceLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    Themes::defaultTextStyle().applyTo(label);
    return label;
}

} // namespace

// The frame keeps a reference to domains, which must outlive it. The table is added to the layout
// and so becomes a child of the frame.
ManagerTemplate::ManagerTemplate(TenantDomainMgr& domains, QWidget* table, std::shared_ptr<const DomainInfo> domainInfo,
                                 DomainChange onDomainChange, std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent)
    , m_domains(domains)
    , m_onDomainChange(std::move(onDomainChange))
    , m_initial(domainInfo ? std::move(domainInfo) : domains.getDomainInfo({}, {}))
    , m_choices(new QHBoxLayout())
{
    setObjectName(QStringLiteral("managerTemplate"));
    setFixedSize(kSize);
    // With no starting domain the first tenant is shown and m_domainName stays unset; with no
    // tenants either, the tenant name stays empty.
    if (m_initial) {
        m_tenantName = m_initial->tenantName;
        m_domainName = m_initial->name;
    } else if (!domains.tenantList().tenants.isEmpty()) {
        m_tenantName = domains.tenantList().tenants.first()->name;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(8);
    m_choices->setContentsMargins(0, 0, 0, 0);
    m_choices->setSpacing(6);
    layout->addLayout(m_choices);
    if (onAdd) {
        QPushButton* add = UtilWidgets::normalAddButton(std::move(onAdd));
        add->setObjectName(QStringLiteral("addButton"));
        layout->addWidget(add, 0, Qt::AlignLeft);
    }
    table->setObjectName(QStringLiteral("table"));
    layout->addWidget(table, 1);
    redraw();
}

void ManagerTemplate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is set on the first show even if there is nothing to report, so hiding and showing
    // the frame again does not repeat the starting load.
    if (std::exchange(m_shown, true) || !m_initial || !m_onDomainChange)
        return;
    // The zero timer lets the show event finish before the callback runs. With this as its
    // context, the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, this, [this] { m_onDomainChange(m_initial); });
}

QStringList ManagerTemplate::domainNames() const
{
    QStringList names;
    // With two tenants of one name, the first one's domains.
    for (const auto& tenant : m_domains.tenantList().tenants) {
        if (tenant->name != m_tenantName)
            continue;
        for (const auto& domain : tenant->domains)
            names.append(domain->name);
        break;
    }
    return names;
}

// Asks for the tenant with an empty domain name and adopts the name of whichever domain comes
// back. With none, the stored domain name is cleared and the callback receives null.
void ManagerTemplate::chooseTenant(const QString& name)
{
    if (name == m_tenantName)
        return;
    const auto domain = m_domains.getDomainInfo(name, {});
    m_tenantName = name;
    m_domainName = domain ? std::optional<QString>(domain->name) : std::nullopt;
    redraw();
    if (m_onDomainChange)
        m_onDomainChange(domain);
}

void ManagerTemplate::chooseDomain(const QString& name)
{
    // An unset m_domainName equals no name, so the first choice goes through even if it is the
    // domain already shown.
    if (m_domainName == name)
        return;
    const auto domain = m_domains.getDomainInfo(m_tenantName, name);
    if (m_onDomainChange) {
        // During this call domainName() still gives the former domain, because the new name is
        // stored only afterwards.
        m_onDomainChange(domain);
        if (domain)
            m_domains.setLastUseDomainId(domain->guid);
    }
    m_domainName = name;
    redraw();
}

void ManagerTemplate::redraw()
{
    // The drop-down being chosen from may still be on the stack: it goes later, out of sight.
    while (QLayoutItem* item = m_choices->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The old drop-down lives on until the event loop deletes it. Without its object name,
            // a search by name finds only the new one.
            widget->setObjectName({});
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete the widget it
        // holds.
        delete item;
    }
    QStringList tenants;
    for (const auto& tenant : m_domains.tenantList().tenants)
        tenants.append(tenant->name);
    const QStringList domains = domainNames();
    // A domain name the tenant does not have shows as its first domain.
    const QString domain = m_domainName && domains.contains(*m_domainName) ? *m_domainName : domains.value(0);
    const auto [tenantCaption, domainCaption] = cutLabels(m_tenantName, domain);

    // The guard turns a selection that arrives after the frame is gone into no action.
    QPointer<ManagerTemplate> self(this);
    auto* tenantDropdown = new PopupDropdown(tenants, tenantCaption, {.onSelected = [self](const QString& item) {
                                                                          if (self)
                                                                              self->chooseTenant(item);
                                                                      }});
    tenantDropdown->setObjectName(QStringLiteral("tenantDropdown"));
    auto* domainDropdown = new PopupDropdown(domains, domainCaption, {.onSelected = [self](const QString& item) {
                                                                          if (self)
                                                                              self->chooseDomain(item);
                                                                      }});
    domainDropdown->setObjectName(QStringLiteral("domainDropdown"));
    m_choices->addWidget(choiceLabel(QStringLiteral("Tenant:")));
    m_choices->addWidget(tenantDropdown);
    m_choices->addSpacing(20);
    m_choices->addWidget(choiceLabel(QStringLiteral("Domain:")));
    m_choices->addWidget(domainDropdown);
    m_choices->addStretch(1);
}

std::pair<QString, QString> ManagerTemplate::cutLabels(const QString& tenant, const QString& domain)
{
    // Each name is measured against the full length of the other, not its cut form. Names of 30
    // and 25 characters both get 18, that is 15 and the dots.
    return {cut(tenant, domain), cut(domain, tenant)};
}

QList<QWidget*> ManagerTemplate::buildActions(std::function<void()> onOk, std::function<void()> onClose)
{
    QList<QWidget*> actions;
    if (onClose) {
        QPushButton* cancel = UtilWidgets::nonDefaultButton(std::move(onClose));
        cancel->setObjectName(QStringLiteral("cancelButton"));
        actions.append(cancel);
    }
    if (onOk) {
        QPushButton* ok = UtilWidgets::defaultButton(std::move(onOk));
        ok->setObjectName(QStringLiteral("okButton"));
        actions.append(ok);
    }
    return actions;
}
