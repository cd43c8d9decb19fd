/*
 * Puts a form over a PrivateKeyPageState and hands back a clone of the edited key through the
 * DialogCloser. The alias and pass phrase fields are tied to members of the state, and a picked
 * file is read into the state before its name appears in the form. On "OK" the state alone is
 * checked, not the widgets, and the dialog closes only when no problem is found. Saving is left to
 * the caller.
 */
#include "varnel/view/connection/private_key_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/form_fields.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

constexpr int kWidth = 460;
constexpr int kRowHeight = 35;
constexpr int kLabelWidth = 160;

} // namespace

QCoro::Task<std::optional<PrivateKeyPage::Result>> PrivateKeyPage::ask(QWidget* context,
                                                                       std::shared_ptr<const NsSshPrivateKey> given,
                                                                       Services services)
{
    const auto build = [&given, &services](DialogCloser<Result> close) {
        return (new PrivateKeyPage(given, services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

// The state takes its own copy of the given key, so typing does not alter the caller's record. A
// null key starts an empty one.
PrivateKeyPage::PrivateKeyPage(std::shared_ptr<const NsSshPrivateKey> given, Services services,
                               DialogCloser<Result> close)
    : m_services(services)
    , m_state(given)
    , m_close(close)
{
    setObjectName(QStringLiteral("privateKeyPage"));
    setFixedWidth(kWidth);
    using FormFields::bound;
    using FormFields::masked;

    auto* intro = new QLabel(QStringLiteral("Please insert your private key file for authentication"));
    intro->setTextFormat(Qt::PlainText);
    Themes::defaultTextStyle().applyTo(intro);

    // Read-only because the name must belong to the content held in the state; both change
    // together when a file is picked.
    m_keyName = new CVTextField({.text = m_state.key.keyName, .readOnly = true});
    m_keyName->setObjectName(QStringLiteral("keyNameField"));
    QPointer<PrivateKeyPage> self(this);
    QPushButton* browse = UtilWidgets::nonDefaultButton(
        [self] {
            if (self)
                spawnGuarded(self->selectFile());
        },
        QStringLiteral("Browser..."));
    browse->setObjectName(QStringLiteral("browseButton"));
    // The name field and the button share one widget, since a form row takes a single one.
    auto* file = new QWidget();
    auto* fileRow = new QHBoxLayout(file);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(6);
    fileRow->addWidget(m_keyName, 1);
    fileRow->addWidget(browse);

    // The alias can be typed only for a new key. valideInput() depends on this, as it skips the
    // check for an existing alias when editing.
    auto* form = new DialogItems(
        {{QStringLiteral("Alias:"), nullptr,
          bound("aliasField", m_state.key.alias,
                {.autofocus = !m_state.editing, .maxLength = 32, .enabled = !m_state.editing})},
         {QStringLiteral("Private Key:"), nullptr, file},
         {QStringLiteral("Passphrase:"), nullptr, masked("passPhraseField", m_state.key.passwordPhrase)},
         {QStringLiteral("Confirm Passphrase:"), nullptr, masked("confirmPassPhraseField", m_state.confirmPassPhrase)}},
        kRowHeight, kLabelWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(8);
    layout->addWidget(intro);
    layout->addWidget(form);
}

QWidget* PrivateKeyPage::framed()
{
    // Cancelling captures a copy of the closer instead of this, so it does not depend on the page.
    const DialogCloser<Result> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    return UtilWidgets::normalDialog(this, m_state.title,
                                     {.actions = UtilWidgets::okCancelButtons(cancel, [this] { onSubmit(); }),
                                      .onPressedClose = cancel});
}

QCoro::Task<> PrivateKeyPage::selectFile()
{
    QPointer<PrivateKeyPage> self(this);
    auto choosing = m_services.fileDialogs.openFile(this, QStringLiteral("Private Key"), {}, {});
    const std::optional<QString> path = co_await std::move(choosing);
    // The guard comes first, as the page may have gone while the file dialog was open. Without a
    // path the earlier file stays.
    if (!self || !path)
        co_return;
    // A refused file leaves the state unchanged, so the field rightly keeps showing the former
    // name.
    if (const std::optional<QString> problem = m_state.selectFile(*path)) {
        auto shown = UtilWidgets::msgBox(this, *problem, {.title = QStringLiteral("Error")});
        co_await std::move(shown);
        co_return;
    }
    // The field does not follow the state by itself here, so the new name is written into it.
    m_keyName->setText(m_state.key.keyName);
}

void PrivateKeyPage::onSubmit()
{
    // An empty string means the input is accepted. Otherwise the message is shown and the dialog
    // stays open with what was typed.
    if (const QString problem = m_state.valideInput(m_services.networkSettingMgr.setting()); !problem.isEmpty()) {
        spawnGuarded(UtilWidgets::msgBox(this, problem));
        return;
    }
    // The clone gives the caller an object separate from the page's state.
    m_close(m_state.key.clone());
}
