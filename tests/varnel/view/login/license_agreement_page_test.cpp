/*
 * Checks that the license agreement stands between opening the login page and its start. Whether
 * the start has run is read from the number of authentication server requests, and the answer from
 * the reloaded config and the recorded exit code. Both tests begin with the agreement open over a
 * served login page.
 */
#include <QAbstractButton>
#include <QTest>

#include "tests/support/wait_until.h"
#include "tests/varnel/view/login/login_page_fixture.h"
#include "varnel/util/config.h"
#include "varnel/view/login/license_agreement_page.h"
#include "varnel/widget/cv/dialog_entry.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

class LicenseAgreementPageTest : public LoginPageFixture {
protected:
    void SetUp() override
    {
        LoginPageFixture::SetUp();
        // Replaces the base fixture's config, which has the license already agreed. It has to come
        // before serve(), which appends the site's address to the same file.
        core.writeConfig("");
        serve();
        open(form());
        ASSERT_TRUE(waitUntil([this] { return agreement() != nullptr; }, kWait));
    }

    // The agreement dialog while it is open.
    LicenseAgreementPage* agreement() const
    {
        // The widget can still be found after its dialog has closed, so the entry's state decides;
        // null stands for both "not there" and "no longer open".
        auto* shown = UiProbe::find<LicenseAgreementPage>(window.get(), QStringLiteral("licenseAgreementPage"));
        const DialogEntry* entry = shown ? DialogEntry::containing(shown) : nullptr;
        return entry && entry->isOpen() ? shown : nullptr;
    }

    // The style property tells whether the button is drawn as the default one. A missing button
    // also gives false.
    bool acceptIsPrimary() const
    {
        const QAbstractButton* accept = UiProbe::button(window.get(), QStringLiteral("I ACCEPT"));
        return accept && accept->property(WidgetSpec::styleProperty()).toString() == "defaultButton";
    }

    // Each call flips the tick, and the dialog must be open for the box to be found.
    void tick() { UiProbe::find<QAbstractButton>(window.get(), QStringLiteral("licenseTick"))->click(); }
};

TEST_F(LicenseAgreementPageTest, HoldsBackTheStartUntilAcceptedAndIsRemembered)
{
    // Without the tick the button can be pressed but must not close the dialog.
    press(QStringLiteral("I ACCEPT"));
    EXPECT_NE(agreement(), nullptr);
    tick();
    EXPECT_TRUE(acceptIsPrimary());
    tick();
    EXPECT_FALSE(acceptIsPrimary());
    // Nothing of the start has run behind the dialog.
    waitUntil([] { return false; }, 400);
    // The condition above never holds, so that wait just gives a wrongly started request 400 ms to
    // show up.
    EXPECT_EQ(requests("ExternalAuthtication/AuthenticationServers/true"), 0);

    tick();
    press(QStringLiteral("I ACCEPT"));
    ASSERT_TRUE(waitUntil([this] { return agreement() == nullptr; }, kWait));
    EXPECT_TRUE(waitUntil([this] { return requests("ExternalAuthtication/AuthenticationServers/true") == 1; }, kWait));
    // Reloading makes the check read what was stored, not a value left in memory.
    core.config.reload();
    EXPECT_TRUE(core.config.getLicenseAgreed());
}

TEST_F(LicenseAgreementPageTest, DecliningAsksFirstThenEndsTheProcess)
{
    // Set before declining, so that the state after No can show that the tick survived the
    // question.
    tick();
    // Looks for the button inside the agreement's own entry, where press() would search the whole
    // window.
    ASSERT_TRUE(UiProbe::clickButton(DialogEntry::containing(agreement()), QStringLiteral("Cancel")));
    EXPECT_EQ(answer(QStringLiteral("No")),
              "Confirmation: Are you sure you don't accept the License Agreement and exit the program?");
    ASSERT_NE(agreement(), nullptr);
    EXPECT_TRUE(agreement()->state().ticked);
    EXPECT_FALSE(platform.processExit->exitCode);

    // Esc, as the title bar's close, asks the same; a click outside does nothing.
    UiProbe::clickAt(window.get(), {3, 3});
    ASSERT_NE(agreement(), nullptr);
    QTest::keyClick(agreement(), Qt::Key_Escape);
    EXPECT_TRUE(answer(QStringLiteral("Yes")).startsWith("Confirmation: Are you sure"));
    EXPECT_EQ(platform.processExit->exitCode, 0);
    EXPECT_TRUE(log.contains("user not agreed license, exit process"));
    core.config.reload();
    // Declining must leave the stored flag unset, even though the exit code is 0.
    EXPECT_FALSE(core.config.getLicenseAgreed());
    // The recorded exit ends nothing: the dialog is let go so that the start can finish.
    DialogEntry::containing(agreement())->dismiss();
    EXPECT_TRUE(waitUntil([this] { return requests("ExternalAuthtication/AuthenticationServers/true") == 1; }, kWait));
}

} // namespace
