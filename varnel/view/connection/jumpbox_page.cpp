/*
 * Builds the jumpbox form over a working copy held in m_state and hands a clone of that copy to
 * the dialog closer on OK. The form is not updated in place: a change of mode or of private key is
 * written to the state first, and rebuildForm() then makes a new form from it. The links under the
 * form open the advanced page and the test with the same working copy. OK and the test both go
 * through m_state.valideInput() first. Choosing a key may wait for another dialog and a save, so
 * that path checks that the page still exists before it goes on.
 */
#include "varnel/view/connection/jumpbox_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>
#include <QVBoxLayout>

#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/form_fields.h"
#include "varnel/view/connection/jumpbox_advanced_page.h"
#include "varnel/view/connection/private_key_page.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/int_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 420;
constexpr int kRowHeight = 35;
constexpr int kLabelWidth = 150;

} // namespace

QCoro::Task<std::optional<JumpboxPage::Result>> JumpboxPage::ask(QWidget* context, std::shared_ptr<const Jumpbox> given,
                                                                 Services services)
{
    const auto build = [&given, &services](DialogCloser<Result> close) {
        return (new JumpboxPage(given, services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

JumpboxPage::JumpboxPage(std::shared_ptr<const Jumpbox> given, Services services, DialogCloser<Result> close)
    : m_services(services)
    , m_state(given)
    , m_close(close)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("jumpboxPage"));
    setFixedWidth(kWidth);
    m_layout->setContentsMargins(20, 10, 20, 10);
    m_layout->setSpacing(6);

    // The link callbacks hold a QPointer, so a press that is delivered after the page has gone
    // does nothing.
    QPointer<JumpboxPage> self(this);
    auto* advanced = new Link(QStringLiteral("Advanced"), {.onPressed = [self] {
                                                              if (self)
                                                                  spawnGuarded(self->showAdvanced());
                                                          }});
    advanced->setObjectName(QStringLiteral("advancedButton"));
    auto* test = new Link(QStringLiteral("Test"), {.onPressed = [self] {
                                                      if (self)
                                                          spawnGuarded(self->showTestJumpbox());
                                                  }});
    test->setObjectName(QStringLiteral("testButton"));
    auto* buttons = new QHBoxLayout();
    // The left margin is as wide as the form's labels, which lines the links up with the fields.
    buttons->setContentsMargins(kLabelWidth, 0, 0, 0);
    buttons->setSpacing(20);
    buttons->addWidget(advanced);
    buttons->addWidget(test);
    buttons->addStretch(1);
    m_layout->addLayout(buttons);
    // Comes after the links are in the layout; the form is then inserted at index 0, above them.
    rebuildForm();
}

QWidget* JumpboxPage::framed()
{
    // The cancel action works on its own copy of the closer and needs nothing from the page, while
    // OK calls back into the page.
    const DialogCloser<Result> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    return UtilWidgets::normalDialog(this, m_state.title,
                                     {.actions = UtilWidgets::okCancelButtons(cancel, [this] { onSubmit(); }),
                                      .onPressedClose = cancel});
}

// Replaces the whole form with one built from m_state and puts the focus back into the text field
// of the same name. On the first call, from the constructor, there is no old form and no focus to
// carry over.
void JumpboxPage::rebuildForm()
{
    QString focused;
    if (m_form) {
        // The focus sits in the editor inside a field, and the object name belongs to the field
        // around it, so the parent's name is remembered.
        if (QWidget* focus = m_form->focusWidget(); focus && focus->parentWidget())
            focused = focus->parentWidget()->objectName();
        m_form->hide();
        // The old form stays a child of the page until the event loop deletes it; without its
        // name, a lookup of the form finds the new one.
        m_form->setObjectName({});
        // Deletion is deferred because a rebuild can start in a callback of a dropdown in this
        // very form, which must outlive that call.
        m_form->deleteLater();
    }
    m_form = buildForm();
    m_layout->insertWidget(0, m_form);
    // At once, not when the layout gets to it: the focus below needs a shown field.
    m_form->show();
    // Searches the new form alone, as the old one still holds fields with the same names. If a
    // dropdown had the focus, no CVTextField matches and the focus is left as it is.
    if (auto* field = focused.isEmpty() ? nullptr : m_form->findChild<CVTextField*>(focused))
        field->editor()->setFocus(Qt::OtherFocusReason);
}

// Makes the rows from the current state, so the number of rows depends on the mode. The caller
// puts the form into the layout and shows it.
QWidget* JumpboxPage::buildForm()
{
    using FormFields::bound;
    using FormFields::masked;
    Jumpbox& jumpbox = m_state.jumpbox;
    QPointer<JumpboxPage> self(this);

    auto* mode = new PopupDropdown(JumpboxPageState::kModes, m_state.modeName(), {.onSelected = [self](const QString& name) {
                                                                                     if (self)
                                                                                         self->onChangeProtocol(name);
                                                                                 }});
    mode->setObjectName(QStringLiteral("modeDropdown"));
    // The typed value goes through onPortChanged(), which ignores an empty text and clamps the
    // rest.
    auto* port = new IntTextField(jumpbox.port, [self](std::optional<qint64> value) {
        if (self)
            self->m_state.onPortChanged(value);
    });
    port->setObjectName(QStringLiteral("portField"));
    port->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);

    // An existing jumpbox keeps its alias: that field is disabled and the focus starts in the
    // address instead. Fifteen characters are enough for the longest dotted address,
    // 255.255.255.255. The filter admits digits and dots in any arrangement; the address itself is
    // checked in valideInput().
    QList<DialogItem> items = {
        {QStringLiteral("Alias:"), nullptr,
         bound("aliasField", jumpbox.alias, {.autofocus = !m_state.editing, .maxLength = 128, .enabled = !m_state.editing})},
        {QStringLiteral("IP Address:"), nullptr,
         bound("ipField", jumpbox.ipAddr,
               {.autofocus = m_state.editing,
                .maxLength = 15,
                .inputFilters = {InputFilter::allow(QRegularExpression(QStringLiteral("[0-9.]+")))}})},
        {QStringLiteral("Mode:"), nullptr, mode},
        {QStringLiteral("Port:"), nullptr, port},
        {QStringLiteral("Username:"), nullptr, bound("userField", jumpbox.userName)},
        {QStringLiteral("Password:"), nullptr, masked("passwordField", jumpbox.password)},
        {QStringLiteral("Confirm Password:"), nullptr, masked("confirmPasswordField", m_state.confirmPassword)},
    };
    // Mode 2 is "SSH Public Key", the one mode with a key row.
    if (jumpbox.mode == 2) {
        const NetworkSetting& setting = m_services.networkSettingMgr.setting();
        auto* keys = new PopupDropdown(JumpboxPageState::privateKeyItems(setting), m_state.privateKeyCaption(setting),
                                       {.onIndex = [self](int index) {
                                           if (self)
                                               spawnGuarded(self->onSelectPrivateKey(index));
                                       }});
        keys->setObjectName(QStringLiteral("privateKeyDropdown"));
        items.append({QStringLiteral("Private Key:"), nullptr, keys});
    }
    items.append({QStringLiteral("Login Prompt:"), nullptr, bound("loginPromptField", jumpbox.loginPrompt)});
    items.append({QStringLiteral("Password Prompt:"), nullptr, bound("passwordPromptField", jumpbox.passwordPrompt)});
    items.append({QStringLiteral("Command Prompt:"), nullptr, bound("commandPromptField", jumpbox.commandPrompt)});
    items.append({QStringLiteral("Yes/No Prompt:"), nullptr, bound("yesNoPromptField", jumpbox.yesNoPrompt)});
    auto* form = new DialogItems(items, kRowHeight, kLabelWidth);
    form->setObjectName(QStringLiteral("jumpboxForm"));
    return form;
}

// Rebuilds only on a real change, since that also sets the port and may clear the passwords or add
// or drop the key row.
void JumpboxPage::onChangeProtocol(const QString& name)
{
    if (m_state.onChangeProtocol(name))
        rebuildForm();
}

// Selects a listed key or, for the entry after the last key, creates one. With two keys, indexes 0
// and 1 select them and index 2 opens the key page.
QCoro::Task<> JumpboxPage::onSelectPrivateKey(int index)
{
    QPointer<JumpboxPage> self(this);
    NetworkSettingMgr& mgr = m_services.networkSettingMgr;
    const auto& keys = mgr.setting().privateKeys;
    if (index < keys.size()) {
        m_state.jumpbox.SSHKeyId = keys[index]->ID;
        rebuildForm();
        co_return;
    }
    auto asking = PrivateKeyPage::ask(this, nullptr, {mgr, m_services.fileDialogs});
    const std::optional<PrivateKeyPage::Result> key = co_await std::move(asking);
    // The page may have been destroyed while the key dialog was open; no key means that it was
    // cancelled.
    if (!self || !key)
        co_return;
    (*key)->ID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The error is carried out of the handler because co_await is not allowed inside a catch
    // block.
    std::optional<WebExeption> failure;
    try {
        auto saving = mgr.savePrivateKey(*key);
        co_await std::move(saving);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (failure) {
        auto shown = UtilWidgets::webExeptionMsgbox(this, {}, *failure);
        co_await std::move(shown);
        co_return;
    }
    // The new key is selected only after it has been saved, so a failed save leaves the earlier
    // choice in place.
    m_state.jumpbox.SSHKeyId = (*key)->ID;
    rebuildForm();
}

QCoro::Task<> JumpboxPage::showAdvanced()
{
    auto shown = JumpboxAdvancedPage::show(this, m_state.jumpbox, QStringLiteral("Advanced Settigns of Jumpbox"));
    co_await std::move(shown);
}

// Applies the same checks as OK, so a new jumpbox whose alias is already taken cannot be tested
// either.
QCoro::Task<> JumpboxPage::showTestJumpbox()
{
    const NetworkSetting& setting = m_services.networkSettingMgr.setting();
    if (const QString problem = m_state.valideInput(setting); !problem.isEmpty()) {
        auto shown = UtilWidgets::msgBox(this, problem);
        co_await std::move(shown);
        co_return;
    }
    if (!m_services.test)
        co_return;
    Jumpbox& jumpbox = m_state.jumpbox;
    // The form records just the ID of the chosen key; the key itself is looked up in the loaded
    // list and linked before the test starts.
    if (!jumpbox.SSHKeyId.isEmpty())
        jumpbox.linkedKey(setting.getSshPrivateKeyById(jumpbox.SSHKeyId));
    auto shown = JumpboxTestPage::show(this, jumpbox, *m_services.test);
    co_await std::move(shown);
}

// A failed check shows its message and leaves the dialog open with the input intact.
void JumpboxPage::onSubmit()
{
    if (const QString problem = m_state.valideInput(m_services.networkSettingMgr.setting()); !problem.isEmpty()) {
        spawnGuarded(UtilWidgets::msgBox(this, problem));
        return;
    }
    m_close(m_state.jumpbox.clone());
}
