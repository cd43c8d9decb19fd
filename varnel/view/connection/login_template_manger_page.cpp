/*
 * Shows the login templates of one tenant and domain as a table, edits them through a separate
 * dialog and the server, and applies a chosen one to device groups. The profile manager member
 * holds the loaded templates; the row texts, the ids and the row numbers passed in all follow the
 * order of its list. Loading fills that list before the base class loads the rest. Applying is a
 * coroutine that waits on several dialogs and server calls, so it works from copies taken
 * beforehand and checks that the page still exists before using it again.
 */
#include "varnel/view/connection/login_template_manger_page.h"

#include <QPointer>

#include "varnel/model/apply_profile_info_req.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/dlg_select_device_group.h"
#include "varnel/view/connection/login_template_page.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

// The apply request carries the template's passwords as they are: never over a plain connection.
bool sendsPasswordsInClear(const WebClient& web, const LoginProfile& profile)
{
    const CliSetting& cli = profile.connectionTemplete;
    const bool plain = web.apiServerUrl().startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
    return plain && !(cli.UserPassword.isEmpty() && cli.EnablePassword.isEmpty());
}

} // namespace

QCoro::Task<> LoginTemplateMangerPage::show(QWidget* context, LoginMaterialServices services)
{
    // The lambda refers to the services parameter, which lives in this coroutine's frame; awaiting
    // the dialog here keeps that frame, and so the reference, valid until the dialog ends.
    const auto build = [&services](DialogCloser<bool> close) {
        return (new LoginTemplateMangerPage(services, close))->framed();
    };
    auto task = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(task);
}

// The column keys "name" and "description" are the ones rows() fills in, so a key has to change in
// both places. The text for a missing choice stays empty because choose() does nothing here.
LoginTemplateMangerPage::LoginTemplateMangerPage(LoginMaterialServices services, DialogCloser<bool> close)
    : NetworkSettingManagerPage(
          services, false,
          {.title = QStringLiteral("Login Template Manager"),
           .editFirst = QStringLiteral("Please select the template to be edited first."),
           .deleteFirst = QStringLiteral("Please select the template to be deleted first."),
           .confirmDelete =
               QStringLiteral("Are you sure to delete the template(s)? All related device setting will be delete together."),
           .selectFirst = {}},
          {{QStringLiteral("Template Name"), QStringLiteral("name"), 40},
           {QStringLiteral("Description"), QStringLiteral("description"), 60}})
    , m_loginProfileMgr(services.web)
    , m_close(close)
{
    setObjectName(QStringLiteral("loginTemplateMangerPage"));
}

QList<TableRow> LoginTemplateMangerPage::rows() const
{
    QList<TableRow> rows;
    for (const auto& profile : m_loginProfileMgr.profiles())
        rows.append({{QStringLiteral("name"), profile->name}, {QStringLiteral("description"), profile->description}});
    return rows;
}

// Has to stay in step with rows(): sorting or filtering only one of them would pair a row with
// another template's id.
QStringList LoginTemplateMangerPage::ids() const
{
    QStringList ids;
    for (const auto& profile : m_loginProfileMgr.profiles())
        ids.append(profile->id);
    return ids;
}

QCoro::Task<bool> LoginTemplateMangerPage::editAndSave(std::optional<int> row)
{
    // No row means a new template, and the editor gets a null pointer. A given row must be within
    // the list, as at() does not accept others. The shared pointer keeps the template alive while
    // the editor is open, even if the list is reloaded meanwhile.
    const std::shared_ptr<const LoginProfile> given = row ? m_loginProfileMgr.profiles().at(*row) : nullptr;
    auto asking = LoginTemplatePage::ask(this, given, {m_loginProfileMgr, networkSettingMgr(), services().fileDialogs, services().jumpboxTest});
    const std::optional<LoginTemplatePage::Result> edited = co_await std::move(asking);
    if (!edited)
        co_return false;
    // An exception from saving is not caught here; it passes to the caller, and the remembered
    // name stays as it was.
    auto saving = m_loginProfileMgr.saveProfile(*edited);
    const std::shared_ptr<LoginProfile> saved = co_await std::move(saving);
    // Set after an edit as well, but afterSave() reads it only when no row was given.
    m_addedName = saved->name;
    co_return true;
}

void LoginTemplateMangerPage::afterSave(std::optional<int> row)
{
    if (row)
        return;
    // The place of an added template in the list is not known in advance, so it is looked up by
    // name. A negative index means that the name is not there, and the selection is left alone.
    if (const int index = m_loginProfileMgr.getProfileIndexByName(m_addedName); index >= 0)
        tableController().setSelected(index, true);
}

QCoro::Task<> LoginTemplateMangerPage::remove(QString id)
{
    auto task = m_loginProfileMgr.deleteProfile(id);
    co_await std::move(task);
}

QCoro::Task<> LoginTemplateMangerPage::load(DomainInfo domain)
{
    // The ids are read here, before domain is moved into the base call below. If this load throws,
    // the base class's load is not started.
    auto loadingProfiles = m_loginProfileMgr.loadAllLoginProfiles(domain.guid, domain.tenantId);
    co_await std::move(loadingProfiles);
    auto task = NetworkSettingManagerPage::load(std::move(domain));
    co_await std::move(task);
}

void LoginTemplateMangerPage::clear()
{
    m_loginProfileMgr.clear();
    NetworkSettingManagerPage::clear();
}

void LoginTemplateMangerPage::choose(int /*row*/)
{
    // Manage mode only: there is no choice to return.
}

void LoginTemplateMangerPage::close()
{
    m_close.cancel();
}

QList<CVMenuItem> LoginTemplateMangerPage::moreMenuItems(int row)
{
    // The action works on a single template, so with none or several rows selected the menu gets
    // no extra entry.
    if (tableController().getAllSelected().size() != 1)
        return {};
    // The menu entry may be tapped after the page is gone; the guarded pointer then turns the tap
    // into nothing.
    QPointer<LoginTemplateMangerPage> self(this);
    return {{.text = QStringLiteral("Apply to Selected Device Groups"), .onTap = [self, row] {
                 if (self)
                     spawnGuarded(self->applyToDevicegroup(row));
             }}};
}

QCoro::Task<> LoginTemplateMangerPage::applyToDevicegroup(int row)
{
    QPointer<LoginTemplateMangerPage> self(this);
    const auto& profiles = m_loginProfileMgr.profiles();
    // The row number was fixed when the menu was built and the list may have shrunk since, so it
    // is checked again before use.
    if (row < 0 || row >= profiles.size()) {
        auto shown = UtilWidgets::msgBox(this, QStringLiteral("Please select the template to be aplly first."));
        co_await std::move(shown);
        co_return;
    }
    // The domain whose rows are shown: after a failed load there is none.
    if (m_loginProfileMgr.domainId().isEmpty())
        co_return;
    // Template and ids are copied before the first server call. The list can be reloaded or
    // another domain selected while the dialogs are open, and the request must still carry what
    // the user started with.
    const std::shared_ptr<LoginProfile> profile = profiles.at(row);
    const QString tenantId = m_loginProfileMgr.tenantId();
    const QString domainId = m_loginProfileMgr.domainId();
    WebClient& web = services().web;
    web.setTenantDomain(tenantId, domainId);
    // Errors are stored and shown after the try block, because C++ does not allow co_await inside
    // a catch handler.
    std::optional<WebExeption> failure;
    QList<DeviceGroupTree> groups;
    try {
        auto loading = web.getDeviceGroupTree();
        groups = (co_await std::move(loading)).nodes;
    } catch (const WebExeption& error) {
        failure = error;
    }
    // Comes before the failure check, since the message box needs this page as its parent.
    if (!self)
        co_return;
    if (failure) {
        auto shown = UtilWidgets::webExeptionMsgbox(this, QStringLiteral("Failed to load device group."), *failure);
        co_await std::move(shown);
        co_return;
    }
    auto picking = DlgSelectDeviceGroup::ask(this, groups);
    const std::optional<QStringList> ids = co_await std::move(picking);
    if (!self || !ids)
        co_return;
    auto asking = UtilWidgets::msgBox(
        this, QStringLiteral("Are you sure you want to apply this login template to the selected device group(s)?"),
        {.title = QStringLiteral("Confirmation"), .yesno = true});
    // The answer is awaited first and the page checked second; the other way round, a page
    // destroyed during the question would go unnoticed.
    if (!co_await std::move(asking) || !self)
        co_return;
    // Tested right before sending, against the server address in force at that moment. Returning
    // here leaves the device groups untouched.
    if (sendsPasswordsInClear(web, *profile)) {
        auto shown = UtilWidgets::msgBox(
            this,
            QStringLiteral("Failed applied to the Device Groups\nThe template's passwords are not sent to a server "
                           "address that starts with http://. Use an https:// server address."),
            {.title = QStringLiteral("Error")});
        co_await std::move(shown);
        co_return;
    }
    const ApplyProfileInfoReq request{.applyGroup = true, .deviceGroupIds = *ids, .profile = *profile};
    // Set a second time because the web client is shared, and other code may have switched its
    // tenant and domain while the dialogs were open.
    web.setTenantDomain(tenantId, domainId);
    try {
        auto applying = web.applyProfile(request);
        co_await std::move(applying);
    } catch (const WebExeption& error) {
        // The variable is still empty at this point, since a failed group load has already
        // returned, so it can serve both calls.
        failure = error;
    }
    if (!self)
        co_return;
    if (failure) {
        auto shown = UtilWidgets::webExeptionMsgbox(this, QStringLiteral("Failed applied to the Device Groups"), *failure);
        co_await std::move(shown);
        co_return;
    }
    auto shown = UtilWidgets::msgBox(this, QStringLiteral("Successfully applied to the Device Groups"),
                                     {.title = QStringLiteral("Notification")});
    co_await std::move(shown);
}
