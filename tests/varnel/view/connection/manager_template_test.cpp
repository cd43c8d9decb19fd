/*
 * Checks a frame that joins a tenant and a domain dropdown with a manager's content: how long
 * names are cut, which domain it starts in and when it reports a change. Reports go through a
 * callback that the fixture logs as domain guids, so a test compares the whole sequence. The first
 * report comes from the event loop after construction, so a test waits for it before it picks
 * something. The last chosen domain is kept in domains, which outlives a frame and carries the
 * choice to the next one.
 */
#include "varnel/view/connection/manager_template.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/widget/cv/popup_dropdown.h"

namespace {

class ManagerTemplateTest : public LoginMaterialFixture {
protected:
    ManagerTemplate* make(std::shared_ptr<const DomainInfo> domain = nullptr, std::function<void()> onAdd = {})
    {
        // A report without a domain is logged as "none", so it would still show in the sequence.
        auto* frame = new ManagerTemplate(
            *domains, new QWidget(), std::move(domain),
            [this](std::shared_ptr<const DomainInfo> changed) { calls.append(changed ? changed->guid : "none"); },
            std::move(onAdd), window.get());
        frame->show();
        return frame;
    }
    static QString caption(ManagerTemplate* frame, const QString& name)
    {
        return UiProbe::find<PopupDropdown>(frame, name)->text();
    }
    static void pick(ManagerTemplate* frame, const QString& name, int index)
    {
        UiProbe::find<PopupDropdown>(frame, name)->choose(index);
    }

    QStringList calls;
};

TEST_F(ManagerTemplateTest, LongNamesShareTheirRoom)
{
    struct Case {
        int tenant;
        int domain;
        QString tenantShown;
        QString domainShown;
    };
    const QString t30(30, 't');
    const QString t25(25, 't');
    const QString t18(18, 't');
    // In these cases the two labels together show at most 36 characters, dots included. For 30/10
    // the domain stays whole and the tenant gets 36 - 10 = 26, which is 23 letters and the dots.
    // When both are long, each gets 15 + 3 = 18. The pair 19/17 makes exactly 36, so nothing is
    // cut.
    const QList<Case> cases = {
        {30, 10, QString(23, 't') + "...", QString(10, 'd')},
        {30, 20, QString(15, 't') + "...", QString(15, 'd') + "..."},
        {25, 10, t25, QString(10, 'd')},
        {18, 40, t18, QString(15, 'd') + "..."},
        {19, 17, QString(19, 't'), QString(17, 'd')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tenant) + "/" + std::to_string(c.domain));
        const auto [tenant, domain] = ManagerTemplate::cutLabels(QString(c.tenant, 't'), QString(c.domain, 'd'));
        EXPECT_EQ(tenant, c.tenantShown);
        EXPECT_EQ(domain, c.domainShown);
    }
}

TEST_F(ManagerTemplateTest, StartsInTheLastChosenDomainAndReportsItOnceShown)
{
    ManagerTemplate* frame = make();
    // No domain chosen yet: the first tenant's first domain.
    EXPECT_EQ(frame->tenantName(), "Tenant One");
    EXPECT_EQ(frame->domainName(), "Domain One");
    // The constructor itself reports nothing, so the caller already holds the frame pointer when
    // D1 arrives.
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(waitUntil([this] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList{"D1"});
    // Without an onAdd callback there is no Add button; the second frame below passes one.
    EXPECT_EQ(UiProbe::find<QPushButton>(frame, "addButton"), nullptr);

    // The shown tenant or domain chosen again calls nothing.
    pick(frame, "tenantDropdown", 0);
    pick(frame, "domainDropdown", 0);
    EXPECT_EQ(calls, QStringList{"D1"});

    // Another tenant: its first domain, without changing where the next manager starts.
    pick(frame, "tenantDropdown", 1);
    EXPECT_EQ(calls, (QStringList{"D1", "D3"}));
    EXPECT_EQ(caption(frame, "domainDropdown"), "Domain Three");
    // A change of tenant is reported but not remembered. A pick in the domain dropdown is, as D2
    // shows below.
    EXPECT_FALSE(domains->lastUseDomainId());

    // Going back to the first tenant reports its first domain D1 before the next pick gives D2,
    // hence two new entries.
    pick(frame, "tenantDropdown", 0);
    pick(frame, "domainDropdown", 1);
    EXPECT_EQ(calls, (QStringList{"D1", "D3", "D1", "D2"}));
    EXPECT_EQ(frame->domainName(), "Domain Two");
    EXPECT_EQ(domains->lastUseDomainId(), "D2");
    delete frame;

    calls.clear();
    bool added = false;
    frame = make(nullptr, [&added] { added = true; });
    EXPECT_EQ(frame->domainName(), "Domain Two");
    ASSERT_TRUE(waitUntil([this] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QStringList{"D2"});
    ASSERT_TRUE(UiProbe::clickButton(frame, "Add"));
    EXPECT_TRUE(added);
}

TEST_F(ManagerTemplateTest, TwoTenantsOfOneNameOfferTheFirstOnesDomains)
{
    data.tenants[1].name = "Tenant One";
    // The tenants are loaded again so that the changed name reaches domains before the frame is
    // built.
    awaitTask(domains->loadTenants(*web));
    ManagerTemplate* frame = make(domains->getDomainInfoById("D3"));
    EXPECT_EQ(caption(frame, "tenantDropdown"), "Tenant One");
    // D3 is not among the first tenant's domains: the first of those shows, and nothing is called.
    EXPECT_EQ(caption(frame, "domainDropdown"), "Domain One");
    ASSERT_TRUE(waitUntil([this] { return !calls.isEmpty(); }));
    pick(frame, "domainDropdown", 1);
    // The first entry is D3, the domain passed in, although Domain One was shown. The pick then
    // adds D2 from the first tenant.
    EXPECT_EQ(calls, (QStringList{"D3", "D2"}));
}

TEST_F(ManagerTemplateTest, ActionsAreCancelThenOk)
{
    int ok = 0;
    int closed = 0;
    // The built buttons belong to the caller, so the helper deletes each one after reading its
    // text.
    const auto texts = [](const QList<QWidget*>& actions) {
        QStringList out;
        for (QWidget* action : actions) {
            out.append(qobject_cast<QPushButton*>(action)->text());
            delete action;
        }
        return out;
    };
    EXPECT_EQ(texts(ManagerTemplate::buildActions([&ok] { ++ok; }, [&closed] { ++closed; })),
              (QStringList{"Cancel", "OK"}));
    // A button is made just for a callback that is set, so an empty close callback leaves out
    // Cancel.
    EXPECT_EQ(texts(ManagerTemplate::buildActions([&ok] { ++ok; }, {})), QStringList{"OK"});
    EXPECT_TRUE(ManagerTemplate::buildActions({}, {}).isEmpty());
}

} // namespace
