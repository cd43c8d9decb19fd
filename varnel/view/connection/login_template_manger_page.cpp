#include "varnel/view/connection/login_template_manger_page.h"

#include "varnel/view/connection/login_template_page.h"
#include "varnel/widget/cv/util_widgets.h"

QCoro::Task<> LoginTemplateMangerPage::show(QWidget* context, LoginMaterialServices services)
{
    const auto build = [&services](DialogCloser<bool> close) {
        return (new LoginTemplateMangerPage(services, close))->framed();
    };
    auto task = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(task);
}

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

QStringList LoginTemplateMangerPage::ids() const
{
    QStringList ids;
    for (const auto& profile : m_loginProfileMgr.profiles())
        ids.append(profile->id);
    return ids;
}

QCoro::Task<bool> LoginTemplateMangerPage::editAndSave(std::optional<int> row)
{
    const std::shared_ptr<const LoginProfile> given = row ? m_loginProfileMgr.profiles().at(*row) : nullptr;
    auto asking = LoginTemplatePage::ask(this, given, {m_loginProfileMgr, networkSettingMgr(), services().fileDialogs});
    const std::optional<LoginTemplatePage::Result> edited = co_await std::move(asking);
    if (!edited)
        co_return false;
    auto saving = m_loginProfileMgr.saveProfile(*edited);
    const std::shared_ptr<LoginProfile> saved = co_await std::move(saving);
    m_addedName = saved->name;
    co_return true;
}

void LoginTemplateMangerPage::afterSave(std::optional<int> row)
{
    if (row)
        return;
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
