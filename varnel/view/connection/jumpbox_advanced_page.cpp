/*
 * Edits copies of a jumpbox's command and Command 2 settings. Each field writes into a string of
 * the page's state as the user types, and the jumpbox itself stays untouched until onSubmit has
 * checked the password pair. Cancelling therefore has nothing to undo.
 */
#include "varnel/view/connection/jumpbox_advanced_page.h"

#include <QVBoxLayout>

#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/form_fields.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr QSize kContentSize{520, 360};
constexpr int kRowHeight = 35;
constexpr int kLabelWidth = 240;

} // namespace

QCoro::Task<> JumpboxAdvancedPage::show(QWidget* context, Jumpbox& jumpbox, QString title)
{
    // The title lives in this coroutine's frame, which lasts until the wait below ends, so a
    // reference to it is enough.
    const auto build = [&jumpbox, &title](DialogCloser<bool> close) {
        auto* page = new JumpboxAdvancedPage(jumpbox, close);
        const auto cancel = [close] { close.cancel(); };
        return UtilWidgets::normalDialog(
            page, title, {.actions = UtilWidgets::okCancelButtons(cancel, [page] { page->onSubmit(); }), .onPressedClose = cancel});
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, context);
    // The result is dropped: after "OK" the changes are already in the jumpbox.
    co_await std::move(shown);
}

JumpboxAdvancedPage::JumpboxAdvancedPage(Jumpbox& jumpbox, DialogCloser<bool> close)
    : m_jumpbox(jumpbox)
    , m_state(jumpbox)
    , m_close(close)
{
    setObjectName(QStringLiteral("jumpboxAdvancedPage"));
    setFixedSize(kContentSize);
    using FormFields::bound;
    using FormFields::masked;
    // The fields are bound to m_state, not to m_jumpbox; binding them to the jumpbox would make
    // edits stick even after "Cancel".
    auto* commands = new DialogItems({{QStringLiteral("Telnet:"), nullptr, bound("telnetCommandField", m_state.telnetCommand)},
                                      {QStringLiteral("SSH:"), nullptr, bound("sshCommandField", m_state.sshCommand)}},
                                     kRowHeight, kLabelWidth);
    auto* command2 = new DialogItems(
        {{QStringLiteral("Command 2:"), nullptr, bound("enableCmdField", m_state.enableCmd, {.autofocus = true})},
         {QStringLiteral("Command 2 Password Prompt:"), nullptr,
          bound("enablePasswordPromptField", m_state.enablePasswordPrompt)},
         {QStringLiteral("Command 2 Password:"), nullptr, masked("enablePasswordField", m_state.enablePassword)},
         {QStringLiteral("Confirm Command 2 Password:"), nullptr,
          masked("confirmEnablePasswordField", m_state.confirmEnablePassword)},
         {QStringLiteral("Command 2 Mode Prompt:"), nullptr, bound("enablePromptField", m_state.enablePrompt)},
         {QStringLiteral("Quit Command:"), nullptr, bound("quitCmdField", m_state.quitCmd)}},
        kRowHeight, kLabelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(10);
    layout->addWidget(commands);
    layout->addWidget(command2);
    // Spare height gathers at the bottom, which keeps the rows together at the top of the
    // fixed-size page.
    layout->addStretch(1);
}

void JumpboxAdvancedPage::onSubmit()
{
    // On a mismatch nothing is written and the page stays open with the typed text, so the user
    // can correct it.
    if (const QString problem = m_state.check(); !problem.isEmpty()) {
        spawnGuarded(UtilWidgets::msgBox(this, problem));
        return;
    }
    // Written before closing, because closing lets the caller of show go on, and it may read the
    // jumpbox at once.
    m_state.updateJumpbox(m_jumpbox);
    m_close(true);
}
