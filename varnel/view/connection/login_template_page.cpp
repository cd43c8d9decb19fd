/*
 * Builds the form for one login template over a working copy in the state object, and hands a
 * clone of that copy to the caller on OK. The settings box is thrown away and built again from the
 * copy when a choice changes its rows or captions, so a handler must store the new value before it
 * asks for the rebuild. The last entry of the jumpbox and key drop-downs opens another editor,
 * saves the new record at once and puts its id into the copy. Such a record therefore remains even
 * if this form is then cancelled.
 */
#include "varnel/view/connection/login_template_page.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/form_fields.h"
#include "varnel/view/connection/jumpbox_page.h"
#include "varnel/view/connection/private_key_page.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/group_box.h"
#include "varnel/widget/cv/int_text_field.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 460;
constexpr int kRowHeight = 35;
constexpr int kLabelWidth = 150;

// Runs the record's editor and saves a returned record at once under a new id; the id saved, or
// none when the editor was cancelled or the save failed (the failure shown).
template <typename Record>
QCoro::Task<std::optional<QString>> createAndSave(QWidget* context,
                                                  QCoro::Task<std::optional<std::shared_ptr<Record>>> asking,
                                                  std::function<QCoro::Task<bool>(std::shared_ptr<Record>)> save)
{
    // The page may be destroyed during either wait below. The guarded pointer reveals that, and
    // context is not used again until it has been checked.
    QPointer<QWidget> self(context);
    const std::optional<std::shared_ptr<Record>> made = co_await std::move(asking);
    if (!self || !made)
        co_return std::nullopt;
    (*made)->ID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Carries the error out of the catch handler, where the message box could not be awaited.
    std::optional<WebExeption> failure;
    bool saved = false;
    try {
        auto saving = save(*made);
        saved = co_await std::move(saving);
    } catch (const WebExeption& error) {
        failure = error;
    }
    // With the page gone there is nobody to take the id, even though the record may already be
    // saved.
    if (!self)
        co_return std::nullopt;
    if (failure) {
        auto shown = UtilWidgets::webExeptionMsgbox(context, {}, *failure);
        co_await std::move(shown);
        co_return std::nullopt;
    }
    // A save that reports false without throwing yields no id either, so the caller keeps its
    // earlier choice.
    if (!saved)
        co_return std::nullopt;
    // A copy: the promise moves from what it is given.
    co_return std::optional<QString>((*made)->ID);
}

} // namespace

QCoro::Task<std::optional<LoginTemplatePage::Result>> LoginTemplatePage::ask(QWidget* context,
                                                                             std::shared_ptr<const LoginProfile> given,
                                                                             Services services)
{
    const auto build = [&given, &services](DialogCloser<Result> close) {
        return (new LoginTemplatePage(given, services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

LoginTemplatePage::LoginTemplatePage(std::shared_ptr<const LoginProfile> given, Services services,
                                     DialogCloser<Result> close)
    : m_services(services)
    , m_state(given)
    , m_close(close)
    , m_layout(new QVBoxLayout(this))
{
    using FormFields::bound;
    setObjectName(QStringLiteral("loginTemplatePage"));
    setFixedWidth(kWidth);
    m_layout->setContentsMargins(20, 10, 20, 10);
    m_layout->setSpacing(6);
    LoginProfile& profile = m_state.profile;
    // The name can be typed only for a new template. When editing, it is locked and the
    // description takes the focus instead; the duplicate check in valideInput() relies on this by
    // skipping edited templates.
    auto* name = bound("nameField", profile.name,
                       {.autofocus = !m_state.editing, .maxLength = 128, .enabled = !m_state.editing});
    auto* description = bound("descriptionField", profile.description,
                              {.autofocus = m_state.editing, .maxLines = 2, .maxLength = 1024});
    m_layout->addWidget(new DialogItems({{QStringLiteral("Template Name:"), nullptr, name}}, kRowHeight, kLabelWidth));
    // Two lines of the field and the row's margin.
    m_layout->addWidget(
        new DialogItems({{QStringLiteral("Description:"), nullptr, description}}, kRowHeight + 25, kLabelWidth));
    // Comes last so that the settings box lands below the two rows above; later rebuilds append it
    // at the same place.
    rebuildSettings();
}

QWidget* LoginTemplatePage::framed()
{
    // The cancel handler, shared by the button and the close mark, owns a copy of the closer and
    // does not touch the page. The OK handler does need the page, because onSubmit() may refuse
    // and leave the dialog open.
    const DialogCloser<Result> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    return UtilWidgets::normalDialog(this, m_state.title,
                                     {.actions = UtilWidgets::okCancelButtons(cancel, [this] { onSubmit(); }),
                                      .onPressedClose = cancel});
}

void LoginTemplatePage::rebuildSettings()
{
    // A rebuild is often started by a widget inside the old box, so deleting the box directly
    // would destroy the sender in the middle of its own callback. It is hidden now and deleted
    // from the event loop. Its object name is cleared so that a search for "loginSettings" finds
    // the new box instead.
    if (m_settings) {
        m_settings->hide();
        m_settings->setObjectName({});
        m_settings->deleteLater();
    }
    m_settings = buildSettings();
    m_layout->addWidget(m_settings);
    m_settings->show();
}

QWidget* LoginTemplatePage::buildSettings()
{
    using FormFields::bound;
    using FormFields::masked;
    CliSetting& cli = m_state.profile.connectionTemplete;
    // Read from the manager on each rebuild, which is how a jumpbox or key created a moment ago
    // gets into the lists and captions.
    const NetworkSetting& setting = m_services.networkSettingMgr.setting();
    // The callbacks below capture this guarded pointer instead of the bare page, so one that fires
    // late does nothing.
    QPointer<LoginTemplatePage> self(this);

    auto* protocol = new PopupDropdown(LoginTemplatePageState::kProtocols, m_state.protocolName(),
                                       {.onSelected = [self](const QString& name) {
                                           if (self)
                                               self->onChangeProtocol(name);
                                       }});
    protocol->setObjectName(QStringLiteral("protocolDropdown"));
    // An emptied field arrives as no value. The state stores it as 0, which the check on OK
    // rejects.
    auto* port = new IntTextField(m_state.port(), [self](std::optional<qint64> value) {
        if (self)
            self->m_state.onPortChanged(value);
    });
    port->setObjectName(QStringLiteral("portField"));
    port->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Serves both key rows; the challenge flag travels with the callback and decides which of the
    // two ids a choice is written to.
    const auto keyDropdown = [self, &setting](const QString& objectName, const QString& id, bool challenge,
                                              bool enabled) {
        auto* keys = new PopupDropdown(LoginTemplatePageState::privateKeyItems(setting),
                                       LoginTemplatePageState::privateKeyCaption(setting, id),
                                       {.onIndex = [self, challenge](int index) {
                                            if (self)
                                                spawnGuarded(self->onSelectPrivateKey(index, challenge));
                                        },
                                        .enabled = enabled});
        keys->setObjectName(objectName);
        return keys;
    };

    QList<DialogItem> items = {
        {QStringLiteral("Protocol:"), nullptr, protocol},
        {QStringLiteral("Port:"), nullptr, port},
        {QStringLiteral("Username:"), nullptr, bound("userField", cli.UserName)},
    };
    // Method 2 logs in with a key, so its drop-down takes the place of the password row. A
    // password typed earlier stays in the copy and shows again when the protocol is switched back.
    if (cli.AccessMethod == 2)
        items.append({QStringLiteral("Private Key:"), nullptr, keyDropdown("privateKeyDropdown", cli.SSHKeyId, false, true)});
    else
        items.append({QStringLiteral("Password:"), nullptr, masked("passwordField", cli.UserPassword)});
    // The challenge row exists for method 1 only. Its key drop-down is enabled by the check box,
    // and unticking the box keeps the chosen key id.
    if (cli.AccessMethod == 1) {
        auto* decode = new TextCheckBox(QStringLiteral("Decode Challenge:"), cli.decodeChallengeEnable, [self](bool on) {
            if (!self)
                return;
            // Stored before the rebuild, because the new drop-down takes its enabled state from
            // this value.
            self->m_state.profile.connectionTemplete.decodeChallengeEnable = on;
            self->rebuildSettings();
        });
        decode->setObjectName(QStringLiteral("decodeChallengeBox"));
        items.append({{}, decode,
                      keyDropdown("challengeKeyDropdown", cli.decodeChallengePrivateKeyID, true, cli.decodeChallengeEnable)});
    }
    items.append({QStringLiteral("Privilege Username:"), nullptr, bound("enableUserField", cli.EnableUsername)});
    items.append({QStringLiteral("Privilege Password:"), nullptr, masked("enablePasswordField", cli.EnablePassword)});
    auto* jumpbox = new PopupDropdown(LoginTemplatePageState::jumpboxItems(setting), m_state.jumpboxCaption(setting),
                                      {.onIndex = [self](int index) {
                                          if (self)
                                              spawnGuarded(self->onSelectJumpbox(index));
                                      }});
    jumpbox->setObjectName(QStringLiteral("jumpboxDropdown"));
    items.append({QStringLiteral("Jumpbox:"), nullptr, jumpbox});
    auto* box = new GroupBox(QStringLiteral("Login Settings"), new DialogItems(items, kRowHeight, kLabelWidth - 10));
    box->setObjectName(QStringLiteral("loginSettings"));
    return box;
}

void LoginTemplatePage::onChangeProtocol(const QString& name)
{
    // Choosing the current protocol again returns false and leaves the widgets as they are.
    if (m_state.onChangeProtocol(name))
        rebuildSettings();
}

QCoro::Task<> LoginTemplatePage::onSelectJumpbox(int index)
{
    QPointer<LoginTemplatePage> self(this);
    NetworkSettingMgr& mgr = m_services.networkSettingMgr;
    // This reference is used only in the branches that do not wait. After the wait below the field
    // is reached through the page again, once the page is known to exist.
    QString& id = m_state.profile.connectionTemplete.TelnetProxyIdForVarnel;
    const auto& jumpboxes = mgr.setting().jumpboxes;
    // Entry 0 is "None", so jumpbox entries are shifted by one. With two jumpboxes, index 1 takes
    // jumpboxes[0], index 2 takes jumpboxes[1], and index 3 is past the list and opens the editor.
    if (index == 0) {
        id.clear();
    } else if (index <= jumpboxes.size()) {
        id = jumpboxes[index - 1]->ID;
    } else {
        // The save callback captures the manager and not the page, so it does not depend on the
        // page being alive.
        auto creating = createAndSave<Jumpbox>(this, JumpboxPage::ask(this, nullptr, {mgr, m_services.fileDialogs, m_services.jumpboxTest}),
                                               [&mgr](std::shared_ptr<Jumpbox> made) { return mgr.saveJumpbox(made); });
        const std::optional<QString> made = co_await std::move(creating);
        if (!self)
            co_return;
        if (made)
            m_state.profile.connectionTemplete.TelnetProxyIdForVarnel = *made;
    }
    // Also runs after a cancelled editor, so the drop-down is drawn from the stored id and not
    // from the entry just tapped.
    rebuildSettings();
}

// Returns a reference into the working copy, so callers can assign through it. It is fetched anew
// after a wait instead of being held across it.
QString& LoginTemplatePage::keyId(bool challenge)
{
    CliSetting& cli = m_state.profile.connectionTemplete;
    return challenge ? cli.decodeChallengePrivateKeyID : cli.SSHKeyId;
}

QCoro::Task<> LoginTemplatePage::onSelectPrivateKey(int index, bool challenge)
{
    QPointer<LoginTemplatePage> self(this);
    NetworkSettingMgr& mgr = m_services.networkSettingMgr;
    const auto& keys = mgr.setting().privateKeys;
    // There is no "None" entry here, so the index fits the key list directly: with two keys, 0 and
    // 1 choose a key and 2 opens the editor.
    if (index < keys.size()) {
        keyId(challenge) = keys[index]->ID;
    } else {
        auto creating = createAndSave<NsSshPrivateKey>(
            this, PrivateKeyPage::ask(this, nullptr, {mgr, m_services.fileDialogs}),
            [&mgr](std::shared_ptr<NsSshPrivateKey> made) { return mgr.savePrivateKey(made); });
        const std::optional<QString> made = co_await std::move(creating);
        if (!self)
            co_return;
        if (made)
            keyId(challenge) = *made;
    }
    rebuildSettings();
}

void LoginTemplatePage::onSubmit()
{
    // Only the first problem is shown. The message is started without waiting for it, and
    // returning before the closer is called keeps the form open with its input.
    if (const QString problem = m_state.valideInput(m_services.loginProfileMgr.profiles()); !problem.isEmpty()) {
        spawnGuarded(UtilWidgets::msgBox(this, problem));
        return;
    }
    // The caller gets an object of its own, so nothing that still happens to the form's copy can
    // reach it.
    m_close(std::make_shared<LoginProfile>(m_state.profile.clone()));
}
