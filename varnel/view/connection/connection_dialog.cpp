/*
 * Asks for a connection's host and login settings and hands back the finished record, or nothing
 * when cancelled. m_state holds the working record, the display mode and the host text; handlers
 * change it and call redraw, which builds the whole body again from it. Without a given record the
 * dialog starts with a device search; a found device, a recent connection or a typed host then
 * opens the form. Loads are coroutines that hold a QPointer and test it before using the dialog
 * after a wait. onSubmit validates before the record leaves through m_close.
 */
#include "varnel/view/connection/connection_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/connection/dlg_select_profile.h"
#include "varnel/view/connection/form_fields.h"
#include "varnel/view/connection/jumpbox_manger_page.h"
#include "varnel/view/connection/jumpbox_page.h"
#include "varnel/view/connection/login_material_services.h"
#include "varnel/view/connection/login_template_page.h"
#include "varnel/view/connection/login_template_page_state.h"
#include "varnel/view/connection/private_key_manger_page.h"
#include "varnel/view/connection/private_key_page.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/group_box.h"
#include "varnel/widget/cv/int_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/link_with_delete.h"
#include "varnel/widget/cv/loading.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 480;
constexpr int kRowHeight = 35;
constexpr int kLabelWidth = 140;
// The server form's labels and check boxes are longer.
constexpr int kServerLabelWidth = 170;
constexpr int kHostLength = 48;
constexpr int kTooltipLength = 20;
constexpr std::chrono::milliseconds kFocusDelay{200};

// Describes the device behind a saved record, so that the record can be loaded afresh as if the
// device had been searched for.
SearchDeviceInfo deviceOf(const ConnectionData& record)
{
    return {.id = record.devId(),
            .name = record.stDeviceSetting.hostname,
            .ip = record.stDeviceSetting.manageIp,
            .mainType = record.mainType,
            .subType = record.subType,
            .domainId = record.domainId};
}

// Returns the widget with its own type, so that naming fits inside the expression that creates it.
template <typename Widget>
Widget* named(Widget* widget, const QString& objectName)
{
    widget->setObjectName(objectName);
    return widget;
}

} // namespace

// Completes with the submitted record, or with nothing on cancel. build refers to the parameters
// of ask, so it has to run before ask returns.
QCoro::Task<std::optional<ConnectionDialog::Result>> ConnectionDialog::ask(QWidget* context,
                                                                         std::shared_ptr<const ConnectionData> given,
                                                                         ConnectionDlgType type, Services services)
{
    const auto build = [&given, type, &services](DialogCloser<Result> close) {
        return (new ConnectionDialog(given, type, services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

// The managers are created before m_state because its constructor takes them. They are shared
// pointers so that a running load can keep them alive after the dialog has gone.
ConnectionDialog::ConnectionDialog(std::shared_ptr<const ConnectionData> given, ConnectionDlgType type,
                                   Services services, DialogCloser<Result> close)
    : m_services(std::move(services))
    , m_profiles(std::make_shared<LoginProfileMgr>(m_services.search.web))
    , m_network(std::make_shared<NetworkSettingMgr>(m_services.search.web))
    , m_state(type, *m_profiles, *m_network)
    , m_close(close)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("connectionDialog"));
    setFixedWidth(kWidth);
    m_layout->setContentsMargins(20, 10, 20, 10);
    if (given) {
        // The form edits a clone, so the caller's record stays as it was even when the dialog is
        // cancelled.
        m_state.setRecord(given->clone(true));
        m_state.mode = given->isLocal ? ConnectionDisplayMode::DirectConnection
                                      : ConnectionDisplayMode::OmbrelConnectionShowAdvance;
        m_state.updateSession(false);
        m_state.hostText = m_state.getSessionName();
    }
    m_state.title = ConnectionDialogState::dlgTitle(type, given);
    // Draws what is known from the given record at once; initState then loads the rest and
    // redraws.
    redraw();
    spawnGuarded(initState(std::move(given)));
}

// Called after the constructor, so the first redraw there finds no buttons and the visibility has
// to be set here. The cancel callback captures a copy of the closer and not the dialog.
QWidget* ConnectionDialog::framed()
{
    const DialogCloser<Result> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    m_buttons = {UtilWidgets::nonDefaultButton(cancel),
                 UtilWidgets::defaultButton([this] { onSubmit(); }, ConnectionDialogState::submitText(m_state.type()))};
    // During the search there is no connection to submit yet, so the buttons appear only with the
    // form.
    for (QPushButton* button : m_buttons)
        button->setVisible(m_state.mode != ConnectionDisplayMode::Search);
    return UtilWidgets::normalDialog(this, m_state.title,
                                     {.actions = {m_buttons.begin(), m_buttons.end()}, .onPressedClose = cancel});
}

// A press arrives here when no child control has taken it, so clicking an empty area takes the
// focus out of the search field.
void ConnectionDialog::mousePressEvent(QMouseEvent* event)
{
    if (m_search)
        m_search->dropdown()->lineEdit()->clearFocus();
    QWidget::mousePressEvent(event);
}

LoginMaterialServices ConnectionDialog::materialServices() const
{
    return {m_services.search.web, m_services.search.domains, m_services.fileDialogs, m_services.selectedScope};
}

// Starts the loads that fit the way the dialog was opened. Without a record they are put on timers
// and this coroutine ends at once; with one it stays until the loads are done. m_opened is set
// when they have ended, whatever their result.
QCoro::Task<> ConnectionDialog::initState(std::shared_ptr<const ConnectionData> given)
{
    const QPointer<ConnectionDialog> self(this);
    if (!given) {
        // By the time this fires the user may have moved on to a form or a load may have failed,
        // so the conditions are tested inside. With this as context, the timer does not fire once
        // the dialog is destroyed.
        QTimer::singleShot(Timings::scaled(kFocusDelay), this, [this] {
            if (!m_state.error && m_state.mode == ConnectionDisplayMode::Search && m_search)
                m_search->dropdown()->lineEdit()->setFocus();
        });
        // After the first frame.
        QTimer::singleShot(0, this, [self]() -> void {
            // The dialog is passed as a parameter and not captured: a coroutine copies its
            // parameters into its frame, while captures live in the lambda object, which is gone
            // once the coroutine has been suspended and the statement is over.
            if (self)
                spawnGuarded([](QPointer<ConnectionDialog> dialog) -> QCoro::Task<> {
                    co_await dialog->reloadDomainInfo();
                    if (dialog)
                        dialog->m_opened = true;
                }(self));
        });
        co_return;
    }
    switch (m_state.type()) {
    case ConnectionDlgType::EDIT_TYPE:
        co_await initEditType(given);
        break;
    default:
        co_await initEditSessionTab();
        break;
    }
    if (self)
        m_opened = true;
}

// Loads the tenants the device search works with. Without a login nothing is asked of the server,
// and the dialog stays usable for direct connections.
QCoro::Task<> ConnectionDialog::reloadDomainInfo()
{
    if (!m_services.search.loginStatus.isLogin())
        co_return;
    const QPointer<ConnectionDialog> self(this);
    std::optional<WebExeption> failure;
    try {
        auto loading = m_services.search.domains.loadTenants(m_services.search.web);
        co_await std::move(loading);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (failure)
        failAndClose(*failure);
}

// Loads the profiles and network settings that a server record's form offers. Gives true when the
// form is ready, at once for a local record, which needs nothing from the server. False means that
// a load failed, the dialog has gone or another record has taken over, and the caller must not go
// on.
QCoro::Task<bool> ConnectionDialog::initEditSessionTab()
{
    const QPointer<ConnectionDialog> self(this);
    // Keeps the record alive over the waits and identifies it afterwards: if the user has moved on
    // to another one, the results no longer belong to the form on view.
    const std::shared_ptr<ConnectionData> record = m_state.recordPtr();
    if (record->isLocal)
        co_return true;
    auto loading = loadOmbrelSettings(record->tenantId, record->domainId);
    const bool loaded = co_await std::move(loading);
    if (!self || !loaded || record != m_state.recordPtr())
        co_return false;
    auto sharing = m_services.connectionDataMgr.loadConnSharedNetworkSetting(*record);
    co_await std::move(sharing);
    if (!self || record != m_state.recordPtr())
        co_return false;
    // Needs the settings loaded above, so it comes after both waits. The session and the host text
    // are then derived again, as they were first computed without them.
    m_state.updateNetworkSetting();
    m_state.updateSession(false);
    m_state.hostText = m_state.getSessionName();
    // A name the record already carries is kept; only an empty one takes the session name.
    if (record->name.isEmpty())
        record->name = m_state.hostText;
    redraw();
    co_return true;
}

// Shows the given record with its settings first and then replaces it with the one the server has
// for the device. A failed load closes the dialog; a load that gives no record leaves the form as
// it is.
QCoro::Task<> ConnectionDialog::initEditType(std::shared_ptr<const ConnectionData> given)
{
    const QPointer<ConnectionDialog> self(this);
    auto editing = initEditSessionTab();
    const bool loaded = co_await std::move(editing);
    if (!self || !loaded || given->isLocal)
        co_return;
    std::unique_ptr<ConnectionData> fresh;
    std::optional<WebExeption> failure;
    try {
        auto loading = m_services.connectionDataMgr.loadConnection(deviceOf(*given));
        fresh = co_await std::move(loading);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (failure || !fresh) {
        if (failure)
            failAndClose(*failure);
        co_return;
    }
    m_state.setRecord(std::move(fresh));
    // The host text is taken from the fresh record before its name is overwritten. The name comes
    // from the given record, so a reload does not rename the connection being edited.
    m_state.hostText = m_state.getSessionName();
    m_state.record().name = given->name;
    m_state.updateSession(false);
    redraw();
}

// Loads the profiles and then the network settings; if the first load throws, the second is not
// started. On failure it has already reported the error and cancelled the dialog, so callers have
// only to stop. The ids are taken by value because the caller's record may be gone before the load
// ends.
QCoro::Task<bool> ConnectionDialog::loadOmbrelSettings(QString tenantId, QString domainId)
{
    const QPointer<ConnectionDialog> self(this);
    std::optional<WebExeption> failure;
    // Local owners: the second load starts after a wait, when the dialog and its own pointers may
    // no longer exist.
    const std::shared_ptr<LoginProfileMgr> profileMgr = m_profiles;
    const std::shared_ptr<NetworkSettingMgr> networkMgr = m_network;
    try {
        auto profiles = profileMgr->loadAllLoginProfiles(domainId, tenantId);
        co_await std::move(profiles);
        auto network = networkMgr->loadUserNetworkSetting(domainId, tenantId);
        co_await std::move(network);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return false;
    if (failure) {
        failAndClose(*failure);
        co_return false;
    }
    co_return true;
}

// For errors without which the form cannot work. The message is spawned and not awaited, so the
// dialog closes without waiting for the user to dismiss it. Setting error keeps the delayed focus
// in initState from firing into a closing dialog.
void ConnectionDialog::failAndClose(const WebExeption& error)
{
    m_state.error = true;
    spawnGuarded(UtilWidgets::webExeptionMsgbox(window(), {}, error));
    m_close.cancel();
}

// For errors after which the user can carry on: the dialog stays open, and the caller resumes when
// the message has been dismissed. The dialog can go during that wait, so callers test it again
// before they use it.
QCoro::Task<> ConnectionDialog::showFailure(const WebExeption& error)
{
    m_state.error = true;
    auto shown = UtilWidgets::webExeptionMsgbox(this, {}, error);
    co_await std::move(shown);
}

// Loads the chosen device's record and settings behind a spinner and opens the server form with
// them. The working record stays untouched until everything has arrived, so a failed, cancelled or
// overtaken search leaves the dialog as it was, except that failed settings close it.
QCoro::Task<> ConnectionDialog::onSearchDevice(SearchDeviceInfo device)
{
    const QPointer<ConnectionDialog> self(this);
    Loger& log = m_services.log;
    log.info(Logs::main, "begin search device:" + device.name);
    // Numbers the attempts: if a first search holds 1 and a second one raises the counter to 2,
    // the first finds 1 != 2 and drops its result. Choosing a direct connection raises the counter
    // as well.
    const int attempt = ++m_deviceLoads;
    Loading loading;
    auto spinner = loading.start(this, true, 50);
    // Runs on each way out below. loading lives in this coroutine's frame and the spinner task
    // works with it, so the task has to finish before the frame goes.
    const auto endSpinner = [&loading, &spinner]() -> QCoro::Task<> {
        co_await loading.end();
        co_await std::move(spinner);
    };
    // Loaded apart from the working record: a load that was cancelled or overtaken is dropped.
    std::shared_ptr<ConnectionData> loaded;
    // C++ does not allow co_await inside a catch handler, so the error is stored and shown after
    // the try block.
    std::optional<WebExeption> failure;
    try {
        auto loadingDevice = m_services.connectionDataMgr.loadConnection(device);
        loaded = co_await std::move(loadingDevice);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self) {
        co_await endSpinner();
        co_return;
    }
    if (failure || !loaded) {
        if (failure)
            log.error(Logs::main, "search device excepton:" + failure->description());
        co_await endSpinner();
        if (failure && self)
            co_await showFailure(*failure);
        co_return;
    }
    // self is tested first, because m_deviceLoads cannot be read once the dialog has gone.
    const auto dropped = [&] { return !self || loading.closedByUser() || attempt != m_deviceLoads; };
    const bool attempted = !dropped();
    bool settings = false;
    // A search that is already dropped loads no settings, as that would replace those of the
    // device now in use.
    if (attempted) {
        auto loadingSettings = loadOmbrelSettings(loaded->tenantId, loaded->domainId);
        settings = co_await std::move(loadingSettings);
    }
    // A failed settings load has closed the dialog already; the log still tells.
    const bool failed = attempted && !settings;
    if (failed)
        log.error(Logs::main, QStringLiteral("search device load ombrelsetting faield:"));
    co_await endSpinner();
    if (!self || failed)
        co_return;
    // Asked a second time, because the user can cancel or start another search while the settings
    // load or the spinner ends.
    if (dropped()) {
        log.error(Logs::main, QStringLiteral("search device breaked by user."));
        co_return;
    }
    // Set before the redraw, which chooses between the direct and the server form by this flag.
    loaded->isLocal = false;
    m_state.setRecord(loaded);
    m_state.mode = ConnectionDisplayMode::OmbrelConnectionShowAdvance;
    m_state.hostText = device.name + "(" + device.ip + ")";
    m_state.updateSession(false);
    redraw();
}

// A local connection is complete in itself and is taken over at once. A server one only tells
// which device to look up, and its record and settings are fetched again.
QCoro::Task<> ConnectionDialog::onSearchRecent(std::shared_ptr<ConnectionData> connection)
{
    const QPointer<ConnectionDialog> self(this);
    const QString name = connection->name;
    m_services.log.info(Logs::main, "begain search device:" + name);
    if (connection->isLocal) {
        // Overtakes a device search still running, whose late result would otherwise replace this
        // connection.
        ++m_deviceLoads;
        m_state.setRecord(connection);
        m_state.hostText = connection->stDeviceSetting.hostname;
        m_state.mode = ConnectionDisplayMode::DirectConnection;
        m_state.updateSession(false);
        redraw();
    } else {
        auto searching = onSearchDevice(deviceOf(*connection));
        co_await std::move(searching);
    }
    if (self)
        m_services.log.info(Logs::main, "end search device:" + name);
}

// Takes the text typed in the search field as the host of a new local record. Raising the counter
// drops a device search that is still under way.
void ConnectionDialog::onDirectConnect(const QString& text)
{
    ++m_deviceLoads;
    auto record = std::make_shared<ConnectionData>();
    record->isLocal = true;
    m_state.setRecord(std::move(record));
    m_state.hostText = text;
    m_state.mode = ConnectionDisplayMode::DirectConnection;
    redraw();
}

// The protocol decides which rows the form has, so it is redrawn, but only when the state reports
// a change.
void ConnectionDialog::onChangeProtocol(const QString& name)
{
    if (m_state.onChangeProtocol(name))
        redraw();
}

// The redraw locks or frees the login fields and swaps the template list in or out.
void ConnectionDialog::onChangeTemplete(bool ticked)
{
    m_state.onChangeTemplete(ticked);
    redraw();
}

// The redraw is what enables or disables the key drop-down beside the check box.
void ConnectionDialog::onCheckEnableDecodeChallenge(bool on)
{
    m_state.record().stDeviceSetting.cliSetting.decodeChallengeEnable = on;
    redraw();
}

void ConnectionDialog::toggleAdvanced()
{
    m_state.advanced = !m_state.advanced;
    redraw();
}

// Waits for a creation page, gives the new record a fresh id and saves it. The result is null when
// the page was cancelled, the save was refused or failed, or the dialog has gone, so callers test
// the dialog before they read null as no choice. save is taken by value and so lives as long as
// this coroutine.
template <typename Record>
QCoro::Task<std::shared_ptr<Record>> ConnectionDialog::createAndSave(
    QCoro::Task<std::optional<std::shared_ptr<Record>>> asking,
    std::function<QCoro::Task<bool>(std::shared_ptr<Record>)> save)
{
    const QPointer<ConnectionDialog> self(this);
    const std::optional<std::shared_ptr<Record>> made = co_await std::move(asking);
    if (!self || !made)
        co_return std::shared_ptr<Record>();
    (*made)->ID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<WebExeption> failure;
    bool saved = false;
    try {
        auto saving = save(*made);
        saved = co_await std::move(saving);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return std::shared_ptr<Record>();
    if (failure) {
        co_await showFailure(*failure);
        co_return std::shared_ptr<Record>();
    }
    co_return saved ? *made : std::shared_ptr<Record>();
}

// An index past the last profile stands for creating one: with 3 profiles, 0 to 2 pick and 3 opens
// the template page. A cancelled page ends the method without a redraw.
QCoro::Task<> ConnectionDialog::onSelectProfile(int index)
{
    const QPointer<ConnectionDialog> self(this);
    const auto& profiles = m_profiles->profiles();
    QString picked;
    if (index < profiles.size()) {
        picked = profiles[index]->id;
    } else {
        std::optional<WebExeption> failure;
        // Keeps the manager alive for the page and the save, which can outlast the dialog.
        const std::shared_ptr<LoginProfileMgr> profileMgr = m_profiles;
        auto asking = LoginTemplatePage::ask(this, nullptr, {*profileMgr, *m_network, m_services.fileDialogs});
        const std::optional<LoginTemplatePage::Result> made = co_await std::move(asking);
        if (!self || !made)
            co_return;
        try {
            auto saving = profileMgr->saveProfile(*made);
            const std::shared_ptr<LoginProfile> saved = co_await std::move(saving);
            if (saved)
                picked = saved->id;
        } catch (const WebExeption& error) {
            failure = error;
        }
        if (!self)
            co_return;
        if (failure) {
            co_await showFailure(*failure);
            co_return;
        }
    }
    // picked is empty when the save gave no profile back. Picking the current profile again
    // changes nothing, so the settings taken from it are not applied a second time.
    if (!picked.isEmpty() && picked != m_state.selectedProfileId)
        m_state.selectedProfileId = m_state.selectNewProfile(picked);
    redraw();
}

// Index 0 means no jumpbox, which shifts the others by one: with 2 jumpboxes, 1 and 2 pick
// elements 0 and 1, and 3 opens the page for a new one. If that page gives nothing, the record
// keeps its jumpbox and the redraw puts its caption back.
QCoro::Task<> ConnectionDialog::onSelectJumpbox(int index)
{
    const QPointer<ConnectionDialog> self(this);
    const auto& jumpboxes = m_network->setting().jumpboxes;
    if (index == 0) {
        m_state.record().jumpbox(nullptr);
    } else if (index <= jumpboxes.size()) {
        m_state.record().jumpbox(jumpboxes[index - 1]);
    } else {
        // The save callback holds the manager as well, so saving does not depend on the dialog
        // still being there.
        const std::shared_ptr<NetworkSettingMgr> mgr = m_network;
        auto creating = createAndSave<Jumpbox>(JumpboxPage::ask(this, nullptr, {*mgr, m_services.fileDialogs, m_services.jumpboxTest}),
                                               [mgr](std::shared_ptr<Jumpbox> made) { return mgr->saveJumpbox(made); });
        const std::shared_ptr<Jumpbox> made = co_await std::move(creating);
        if (!self)
            co_return;
        if (made)
            m_state.record().jumpbox(made);
    }
    redraw();
}

// Serves both key drop-downs; challenge tells which of the record's two keys is set. Unlike the
// jumpboxes there is no entry for none, so with 2 keys, 0 and 1 pick and 2 creates. Without a key
// the record stays unchanged.
QCoro::Task<> ConnectionDialog::onSelectPrivateKey(int index, bool challenge)
{
    const QPointer<ConnectionDialog> self(this);
    const auto& keys = m_network->setting().privateKeys;
    std::shared_ptr<NsSshPrivateKey> key;
    if (index < keys.size()) {
        key = keys[index];
    } else {
        const std::shared_ptr<NetworkSettingMgr> mgr = m_network;
        auto creating = createAndSave<NsSshPrivateKey>(
            PrivateKeyPage::ask(this, nullptr, {*mgr, m_services.fileDialogs}),
            [mgr](std::shared_ptr<NsSshPrivateKey> made) { return mgr->savePrivateKey(made); });
        key = co_await std::move(creating);
        if (!self)
            co_return;
    }
    if (key && challenge)
        m_state.record().decodeChallengePrivateKey(key);
    else if (key)
        m_state.record().privateKey(key);
    redraw();
}

// Used by the direct form, where the jumpbox is chosen on the manager page and not from a list.
// The result is an optional that holds a pointer, so both a cancelled page and an empty choice
// have to be ruled out.
QCoro::Task<> ConnectionDialog::onSelectJumpboxLink()
{
    const QPointer<ConnectionDialog> self(this);
    auto asking = JumpboxMangerPage::ask(this, true, materialServices());
    const std::optional<JumpboxMangerPage::Result> chosen = co_await std::move(asking);
    if (!self || !chosen || !*chosen)
        co_return;
    m_state.record().jumpbox(*chosen);
    redraw();
}

// Works like onSelectJumpboxLink, but sets the login key; the challenge key cannot be chosen this
// way.
QCoro::Task<> ConnectionDialog::onSelectPrivateKeyLink()
{
    const QPointer<ConnectionDialog> self(this);
    auto asking = PrivateKeyMangerPage::ask(this, true, materialServices());
    const std::optional<PrivateKeyMangerPage::Result> chosen = co_await std::move(asking);
    if (!self || !chosen || !*chosen)
        co_return;
    m_state.record().privateKey(*chosen);
    redraw();
}

// Invalid input shows a message and keeps the dialog open. updateSession(true) has to run before
// the check, and saveNetworkSettingInfo before the closer hands the record to the caller.
void ConnectionDialog::onSubmit()
{
    m_state.updateSession(true);
    if (const QString problem = m_state.validInput(); !problem.isEmpty()) {
        spawnGuarded(UtilWidgets::msgBox(this, problem, {.title = QStringLiteral("Corvane Varnel")}));
        return;
    }
    m_state.record().saveNetworkSettingInfo();
    m_close(m_state.recordPtr());
}

// Writes the form's login settings into an existing template, under the same check as onSubmit.
// The dialog stays open, and the connection itself is not submitted.
QCoro::Task<> ConnectionDialog::onSaveToTemplate()
{
    const QPointer<ConnectionDialog> self(this);
    m_state.updateSession(true);
    if (const QString problem = m_state.validInput(); !problem.isEmpty()) {
        auto shown = UtilWidgets::msgBox(this, problem);
        co_await std::move(shown);
        co_return;
    }
    const std::shared_ptr<LoginProfileMgr> profileMgr = m_profiles;
    auto asking = DlgSelectProfile::ask(this, *profileMgr);
    const std::optional<DlgSelectProfile::Result> picked = co_await std::move(asking);
    if (!self || !picked)
        co_return;
    // A copy: the list keeps the server's version until the save went through.
    auto copy = std::make_shared<LoginProfile>((*picked)->clone());
    // Only the login settings are replaced; the rest of the template stays as cloned.
    copy->connectionTemplete.copy(m_state.record().stDeviceSetting.cliSetting);
    std::optional<WebExeption> failure;
    try {
        auto saving = profileMgr->saveProfile(copy);
        co_await std::move(saving);
    } catch (const WebExeption& error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (failure)
        co_await showFailure(*failure);
    // Tested again, because the dialog can go while the failure message is up.
    if (self)
        redraw();
}

// Replaces the whole body, so whatever must survive has to be in m_state and not just in a widget.
// The focus is lost as well, which makes this unfit for changes that come with each key press.
void ConnectionDialog::redraw()
{
    if (m_body) {
        // A control of the old body may be the one whose press runs this: it goes afterwards.
        m_body->hide();
        // The old body lives until the event loop deletes it; without its name, a search by object
        // name finds just the new one.
        m_body->setObjectName({});
        m_body->deleteLater();
    }
    m_body = buildBody();
    m_layout->addWidget(m_body);
    // A layout ignores a widget that has not been shown, so this comes before adjustSize, which
    // would otherwise measure the dialog without its body.
    m_body->show();
    for (QPushButton* button : m_buttons)
        button->setVisible(m_state.mode != ConnectionDisplayMode::Search);
    adjustSize();
}

// The search mode has the host row alone. A local record has no tenant or domain, so its form
// starts right below that row.
QWidget* ConnectionDialog::buildBody()
{
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("connectionBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildHostRow());
    const ConnectionData& record = m_state.record();
    if (m_state.mode == ConnectionDisplayMode::Search)
        return body;
    if (!record.isLocal) {
        const QString domain = record.tenantName + "/" + record.domainName;
        auto* label = named(new ElidedLabel(domain), QStringLiteral("domainLabel"));
        // The label may cut a long name short, so the tooltip carries all of it.
        label->setToolTip(domain);
        layout->addWidget(new DialogItems({{QStringLiteral("Domain:"), nullptr, label}}, kRowHeight, kLabelWidth));
    }
    QWidget* form = record.isLocal ? buildDirectConnectionSetting() : buildOmbrelConnectionSetting();
    layout->addWidget(named(new GroupBox(QStringLiteral("Login Settings"), form), QStringLiteral("loginSettings")));
    return body;
}

// Shows the search field in search mode and a plain host field otherwise. The callbacks hold a
// QPointer, because a search can answer after the dialog has gone.
QWidget* ConnectionDialog::buildHostRow()
{
    const QPointer<ConnectionDialog> self(this);
    QWidget* field = nullptr;
    if (m_state.mode == ConnectionDisplayMode::Search) {
        field = m_search = new SearchDeviceDropDown(
            m_services.search, kTooltipLength,
            [self](SearchDeviceInfo device) -> QCoro::Task<> {
                if (self)
                    co_await self->onSearchDevice(std::move(device));
            },
            {.onDirectConnect = [self](const QString& text) {
                 if (self)
                     self->onDirectConnect(text);
             },
             .onSearchRecent = [self](std::shared_ptr<ConnectionData> connection) -> QCoro::Task<> {
                 if (self)
                     co_await self->onSearchRecent(std::move(connection));
             }});
    } else {
        // The host can be typed only for a new direct connection. A server device is fixed by the
        // search, and an edited connection keeps its host.
        const bool editable =
            m_state.mode == ConnectionDisplayMode::DirectConnection && m_state.type() != ConnectionDlgType::EDIT_TYPE;
        field = FormFields::bound(QStringLiteral("hostField"), m_state.hostText,
                                  {.readOnly = !editable, .autofocus = editable, .maxLength = kHostLength});
    }
    return new DialogItems({{QStringLiteral("Host:"), nullptr, field}}, kRowHeight, kLabelWidth);
}

// Builds the form of a local record. AccessMethod decides the rows: the username is left out for 0
// and the private key appears for 2.
QWidget* ConnectionDialog::buildDirectConnectionSetting()
{
    using FormFields::bound;
    const QPointer<ConnectionDialog> self(this);
    CliSetting& cli = m_state.record().stDeviceSetting.cliSetting;
    const bool loggedIn = m_services.search.loginStatus.isLogin();
    QList<DialogItem> items;
    items.append({QStringLiteral("Protocol:"), nullptr,
                  named(new PopupDropdown(LoginTemplatePageState::kProtocols, m_state.currProtocols(),
                                          {.onSelected = [self](const QString& name) {
                                              if (self)
                                                  self->onChangeProtocol(name);
                                          }}),
                        QStringLiteral("protocolDropdown"))});
    if (cli.AccessMethod != 0)
        items.append({QStringLiteral("Username:"), nullptr, bound(QStringLiteral("userField"), cli.UserName)});
    // A new port goes straight to the state without a redraw, which would replace the field while
    // the user types in it.
    auto* port = named(new IntTextField(m_state.port(),
                                        [self](std::optional<qint64> value) {
                                            if (self)
                                                self->m_state.onPortChanged(value);
                                        }),
                       QStringLiteral("portField"));
    port->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    items.append({QStringLiteral("Port:"), nullptr, port});
    // Makes a row's link from two optional actions. Without a login there is no press action,
    // since the manager pages work with the server; without a value there is no delete action.
    // Clearing redraws the form, so the delete action goes away together with the value.
    const auto link = [self, loggedIn](const QString& objectName, const QString& text, bool set, auto press, auto clear) {
        std::function<void()> onPressed;
        if (loggedIn)
            onPressed = [self, press] {
                if (self)
                    spawnGuarded(press(*self));
            };
        std::function<void()> onDelete;
        if (set)
            onDelete = [self, clear] {
                if (!self)
                    return;
                clear(*self);
                self->redraw();
            };
        return named(new LinkWithDelete(text, onPressed, onDelete), objectName);
    };
    items.append({QStringLiteral("Jumpbox:"), nullptr,
                  link(QStringLiteral("jumpboxLink"), m_state.jumpboxLinkText(loggedIn),
                       bool(m_state.record().jumpbox()),
                       [](ConnectionDialog& dialog) { return dialog.onSelectJumpboxLink(); },
                       [](ConnectionDialog& dialog) { dialog.m_state.record().jumpbox(nullptr); })});
    if (cli.AccessMethod == 2) {
        items.append({QStringLiteral("Private Key:"), nullptr,
                      link(QStringLiteral("privateKeyLink"), m_state.privateKeyLinkText(loggedIn),
                           bool(m_state.record().privateKey()),
                           [](ConnectionDialog& dialog) { return dialog.onSelectPrivateKeyLink(); },
                           [](ConnectionDialog& dialog) { dialog.m_state.record().privateKey(nullptr); })});
    }
    return new DialogItems(items, kRowHeight, kLabelWidth - 20);
}

// Builds the form of a server record. With a template in use its fields stay visible but locked;
// without one they can be edited and saved to a template. Protocol, port and privilege login stay
// hidden until Advanced is opened.
QWidget* ConnectionDialog::buildOmbrelConnectionSetting()
{
    using FormFields::bound;
    using FormFields::masked;
    const QPointer<ConnectionDialog> self(this);
    CliSetting& cli = m_state.record().stDeviceSetting.cliSetting;
    const NetworkSetting& setting = m_network->setting();
    const bool editable = !m_state.useTemplate;
    const auto enabled = [editable](QWidget* widget) {
        widget->setEnabled(editable);
        return widget;
    };
    // Shared by the login key and the challenge key. setting is captured by reference but used
    // only while the form is being built; the callback keeps just the flag and the guarded dialog.
    const auto keyDropdown = [self, &setting](const QString& objectName, const QString& caption, bool challenge,
                                              bool on) {
        return named(new PopupDropdown(LoginTemplatePageState::privateKeyItems(setting), caption,
                                       {.onIndex = [self, challenge](int index) {
                                            if (self)
                                                spawnGuarded(self->onSelectPrivateKey(index, challenge));
                                        },
                                        .enabled = on}),
                     objectName);
    };

    auto* useTemplate = named(new TextCheckBox(QStringLiteral("Use Login Template: "), m_state.useTemplate,
                                               [self](bool on) {
                                                   if (self)
                                                       self->onChangeTemplete(on);
                                               }),
                              QStringLiteral("useTemplateBox"));
    QWidget* templates = nullptr;
    // The row has two cells, so an empty widget fills the second while no template is used.
    if (!m_state.useTemplate) {
        templates = new QWidget();
    } else {
        templates = named(new PopupDropdown(m_state.profileItems(), m_state.profileCaption(),
                                            {.onIndex = [self](int index) {
                                                if (self)
                                                    spawnGuarded(self->onSelectProfile(index));
                                            }}),
                          QStringLiteral("templateDropdown"));
    }
    QList<DialogItem> items = {{{}, useTemplate, templates},
                               {QStringLiteral("Username:"), nullptr,
                                enabled(bound(QStringLiteral("userField"), cli.UserName))}};
    // Either a key or a password is asked for, never both: AccessMethod 2 takes the key and any
    // other value the password.
    if (cli.AccessMethod == 2) {
        items.append({QStringLiteral("Private Key:"), nullptr,
                      keyDropdown(QStringLiteral("privateKeyDropdown"), m_state.privateKeyCaption(), false, editable)});
    } else {
        items.append({QStringLiteral("Password:"), nullptr,
                      enabled(masked(QStringLiteral("passwordField"), cli.UserPassword))});
    }
    items.append({QStringLiteral("Jumpbox:"), nullptr,
                  named(new PopupDropdown(LoginTemplatePageState::jumpboxItems(setting), m_state.jumpboxCaption(),
                                          {.onIndex = [self](int index) {
                                               if (self)
                                                   spawnGuarded(self->onSelectJumpbox(index));
                                           },
                                           .enabled = editable}),
                        QStringLiteral("jumpboxDropdown"))});
    auto* advancedRow = new QWidget();
    auto* advancedLayout = new QHBoxLayout(advancedRow);
    advancedLayout->setContentsMargins(0, 0, 0, 0);
    advancedLayout->addWidget(named(new Link(QStringLiteral("Advanced"), {.onPressed = [self] {
                                                 if (self)
                                                     self->toggleAdvanced();
                                             }}),
                                    QStringLiteral("advancedLink")));
    advancedLayout->addWidget(m_state.advanced ? UtilWidgets::dropupIcon() : UtilWidgets::dropdownIcon());
    advancedLayout->addStretch(1);
    items.append({{}, advancedRow, new QWidget()});
    if (m_state.advanced) {
        items.append({QStringLiteral("Privilege Username:"), nullptr,
                      enabled(bound(QStringLiteral("enableUserField"), cli.EnableUsername))});
        items.append({QStringLiteral("Privilege Password:"), nullptr,
                      enabled(masked(QStringLiteral("enablePasswordField"), cli.EnablePassword))});
        items.append({QStringLiteral("Protocol:"), nullptr,
                      named(new PopupDropdown(LoginTemplatePageState::kProtocols, m_state.currProtocols(),
                                              {.onSelected =
                                                   [self](const QString& name) {
                                                       if (self)
                                                           self->onChangeProtocol(name);
                                                   },
                                               .enabled = editable}),
                            QStringLiteral("protocolDropdown"))});
        auto* port = named(new IntTextField(m_state.port(),
                                            [self](std::optional<qint64> value) {
                                                if (self)
                                                    self->m_state.onPortChanged(value);
                                            }),
                           QStringLiteral("portField"));
        port->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        items.append({QStringLiteral("Port:"), nullptr, enabled(port)});
        // The challenge row belongs to AccessMethod 1 alone. Its key list needs two conditions:
        // the form is not locked by a template, and decoding is ticked.
        if (cli.AccessMethod == 1) {
            auto* decode = named(new TextCheckBox(QStringLiteral("Decode Challenge:"), cli.decodeChallengeEnable,
                                                  [self](bool on) {
                                                      if (self)
                                                          self->onCheckEnableDecodeChallenge(on);
                                                  },
                                                  {.enabled = editable}),
                                 QStringLiteral("decodeChallengeBox"));
            items.append({{}, decode,
                          keyDropdown(QStringLiteral("challengeKeyDropdown"), m_state.challengeKeyCaption(), true,
                                      editable && cli.decodeChallengeEnable)});
        }
    }
    auto* form = new QWidget();
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogItems(items, kRowHeight, kServerLabelWidth));
    // Offered only while the fields can be edited, as with a template in use they hold nothing of
    // the user's own to save.
    if (!m_state.useTemplate) {
        auto* save = named(new Link(QStringLiteral("Save to Template"), {.onPressed = [self] {
                                        if (self)
                                            spawnGuarded(self->onSaveToTemplate());
                                    }}),
                           QStringLiteral("saveToTemplateLink"));
        layout->addWidget(save, 0, Qt::AlignRight);
    }
    return form;
}
