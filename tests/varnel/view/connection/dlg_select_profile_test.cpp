/*
 * Drives the dialog that picks a login template to overwrite, against templates loaded from the
 * Hubdeck test server. Each test fills the server's data first, then open() loads one domain into
 * a manager and starts the dialog as a task, whose result is read once the dialog has been
 * answered.
 */
#include "varnel/view/connection/dlg_select_profile.h"

#include <gtest/gtest.h>

#include "tests/support/hubdeck_data.h"
#include "tests/varnel/view/connection/login_material_fixture.h"
#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/model/login_profile.h"

namespace {

using json = nlohmann::ordered_json;

class DlgSelectProfileTest : public LoginMaterialFixture {
protected:
    void TearDown() override
    {
        // The order matters. A test may end with its dialog still open, so the window goes first
        // and the task is then expected to finish; the manager the dialog was given is released
        // only after that.
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        profiles.reset();
        LoginMaterialFixture::TearDown();
    }
    void open(const QString& domain)
    {
        profiles = std::make_unique<LoginProfileMgr>(*web);
        // The templates are loaded before the dialog starts, so the data of a test must be in
        // place before open() is called.
        awaitTask(profiles->loadAllLoginProfiles(domain, "T1"));
        task.emplace(DlgSelectProfile::ask(window.get(), *profiles));
        ASSERT_TRUE(waitForTop("Save Settings to Template"));
    }

    std::unique_ptr<LoginProfileMgr> profiles;
    std::optional<QCoro::Task<std::optional<DlgSelectProfile::Result>>> task;
};

TEST_F(DlgSelectProfileTest, AnEmptyDomainAsksForATemplate)
{
    open("D2");
    EXPECT_EQ(column("name"), QStringList());
    UiProbe::clickButton(top(), "OK");
    answer("Warning", "Please select a template first.");
    EXPECT_EQ(topTitle(), "Save Settings to Template");
}

TEST_F(DlgSelectProfileTest, NoKeepsTheDialogAndYesReturnsTheManagersOwnTemplate)
{
    data.domain("D1").profiles.push_back(HubdeckData::profile("P1", "Core", "ops", "pw"));
    // The quotes in the name must reach the question unchanged.
    json second = HubdeckData::profile("P2", "Lab \"A\"", "eng", "pw");
    second["description"] = "the lab";
    data.domain("D1").profiles.push_back(second);
    open("D1");
    EXPECT_EQ(column("name"), (QStringList{"Core", "Lab \"A\""}));
    EXPECT_EQ(column("description"), (QStringList{"", "the lab"}));
    clickRow(1);
    const QString question = "Are you sure you want to update the login template \"Lab \"A\"\" with current login settings?";
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", question, "No");
    EXPECT_EQ(topTitle(), "Save Settings to Template");
    // No row is clicked again: the same question shows that the selection outlived the "No".
    UiProbe::clickButton(top(), "OK");
    answer("Confirmation", question, "Yes");
    const auto chosen = resultOf(*task);
    ASSERT_TRUE(chosen);
    // Compares addresses, so a copy with equal fields would fail.
    EXPECT_EQ(chosen->get(), profiles->profiles()[1].get());
}

} // namespace
