/*
 * Lists the login templates in a table and, after a confirmation, closes with the one selected.
 * The rows are built once, in the order of the manager's profiles, and onSubmit uses the selected
 * row as an index into that same list. The two orders therefore have to agree, and any filtering
 * or sorting added to the rows would pick the wrong template.
 */
#include "varnel/view/connection/dlg_select_profile.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/model/login_profile.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

QList<TableRow> getTableRows(const LoginProfileMgr& profileMgr)
{
    QList<TableRow> rows;
    for (const auto& profile : profileMgr.profiles())
        rows.append({{QStringLiteral("name"), profile->name}, {QStringLiteral("description"), profile->description}});
    return rows;
}

QList<TableHader> getTableHeader()
{
    // The second value of each column is the key under which getTableRows stores the cell, so the
    // two must be changed together.
    return {{QStringLiteral("Template Name"), QStringLiteral("name"), 30},
            {QStringLiteral("Description"), QStringLiteral("description"), 70}};
}

} // namespace

QCoro::Task<std::optional<DlgSelectProfile::Result>> DlgSelectProfile::ask(QWidget* context,
                                                                           LoginProfileMgr& profileMgr)
{
    const auto build = [&profileMgr](DialogCloser<Result> close) {
        return (new DlgSelectProfile(profileMgr, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

DlgSelectProfile::DlgSelectProfile(LoginProfileMgr& profileMgr, DialogCloser<Result> close)
    : m_profileMgr(profileMgr)
    , m_table(getTableHeader(), getTableRows(profileMgr))
    , m_close(close)
{
    setObjectName(QStringLiteral("dlgSelectProfile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    auto* text = new QLabel(QStringLiteral("Please Select a template to save these settings"));
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    // The view works on m_table, from which onSubmit later reads the selection. It is created
    // without a parent; the layout, already installed on this widget, gives it one.
    auto* table = new TableView(&m_table);
    table->setObjectName(QStringLiteral("table"));
    table->setFixedSize(500, 280);
    layout->addWidget(table);
}

QWidget* DlgSelectProfile::framed()
{
    const DialogCloser<Result> close = m_close;
    return UtilWidgets::normalDialog(
        this, QStringLiteral("Save Settings to Template"),
        {.actions = UtilWidgets::okCancelButtons([close] { close.cancel(); }, [this] { spawnGuarded(onSubmit()); }),
         .onPressedClose = [close] { close.cancel(); }});
}

QString DlgSelectProfile::confirmText(const QString& name)
{
    return "Are you sure you want to update the login template \"" + name + "\" with current login settings?";
}

QCoro::Task<> DlgSelectProfile::onSubmit()
{
    // The widget may be destroyed while the message box is open, and this pointer tells so before
    // m_close is touched.
    const QPointer<DlgSelectProfile> self(this);
    const int index = m_table.getFirstSelected();
    const auto& profiles = m_profileMgr.profiles();
    // The upper bound matters if the manager's list has become shorter since the rows were built.
    if (index < 0 || index >= profiles.size()) {
        auto shown = UtilWidgets::msgBox(this, QStringLiteral("Please select a template first."));
        co_await std::move(shown);
        co_return;
    }
    // A copy of the shared pointer keeps this template alive, and the choice fixed, even if the
    // manager's list changes during the question.
    const Result chosen = profiles[index];
    auto asking = UtilWidgets::msgBox(this, confirmText(chosen->name),
                                      {.title = QStringLiteral("Confirmation"), .yesno = true});
    const bool yes = co_await std::move(asking);
    // On "No" the picker stays open, so another template can be selected.
    if (yes && self)
        m_close(chosen);
}
