/*
 * Collects a new incident's data in a dialog, sends it to the server and closes with the id that
 * comes back. The constructor builds the fields, gathers the devices of the open sessions and
 * starts load, which adds the session's own device and then reads the folder tree. User actions
 * change m_state first; rebuildRows and rebuildLocation then copy it to the table and the link.
 * Coroutines that use members after a wait hold a QPointer to the dialog and test it first,
 * because the dialog can be destroyed meanwhile. Tenant and domain are set on the web client right
 * before each request.
 */
#include "varnel/view/automation/create_incident_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/automation/select_incident_tree.h"
#include "varnel/view/automation/select_intf_dialog.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/loading.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr QSize kContentSize{500, 520};
constexpr int kSubjectMax = 128;
constexpr int kDescriptionMax = 1024;
constexpr int kDeviceTooltipFrom = 25;
constexpr int kDevicesPerDomain = 1000;

QLabel* rightLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Not a coroutine itself: it hands on the task of the shown dialog. The content is created inside
// build because it needs the closer that ends that task, and framed() then puts the title and
// buttons around it.
QCoro::Task<std::optional<QString>> CreateIncidentDlg::ask(QWidget* context, std::shared_ptr<ConnectionData> connection,
                                                           Services services)
{
    const auto build = [&](DialogCloser<QString> close) {
        return (new CreateIncidentDlg(connection, services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<QString>(build, context);
}

CreateIncidentDlg::CreateIncidentDlg(std::shared_ptr<ConnectionData> connection, Services services,
                                     DialogCloser<QString> close)
    : m_connection(std::move(connection))
    , m_services(services)
    , m_close(close)
    , m_table(new TableViewController({{"Device", "device", 50}, {"Interface", "interface", 50}}, {}, this))
{
    setObjectName(QStringLiteral("createIncidentDlg"));
    setFixedSize(kContentSize);
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    auto* form = new QGridLayout();
    form->setColumnStretch(0, 3);
    form->setColumnStretch(1, 7);
    // Each edit is written to m_state at once, so onSubmit reads the state and never the fields.
    auto* subject = new CVTextField({.maxLength = kSubjectMax,
                                     .onChanged = [this](const QString& text) { m_state.subject = text; }});
    subject->setObjectName(QStringLiteral("incidentSubject"));
    auto* description = new CVTextField({.maxLines = 2,
                                         .maxLength = kDescriptionMax,
                                         .onChanged = [this](const QString& text) { m_state.description = text; }});
    description->setObjectName(QStringLiteral("incidentDescription"));
    // The holder keeps the grid cell while rebuildLocation replaces the link inside it.
    m_locationHolder = new QWidget();
    new QHBoxLayout(m_locationHolder);
    m_locationHolder->layout()->setContentsMargins(0, 0, 0, 0);
    form->addWidget(rightLabel(QStringLiteral("Subject:")), 0, 0);
    form->addWidget(subject, 0, 1);
    form->addWidget(rightLabel(QStringLiteral("Description:")), 1, 0);
    form->addWidget(description, 1, 1);
    form->addWidget(rightLabel(QStringLiteral("Location:")), 2, 0);
    form->addWidget(m_locationHolder, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Automatically Create Map with Following Devices:")), 3, 0, 1, 2);
    const QPointer<CreateIncidentDlg> self(this);
    // This has to come before the drop-down is made, since it fills m_state.connectedDevices,
    // which the drop-down receives as its list of connected devices.
    const std::optional<SearchDeviceInfo> own = gatherConnectedDevices();
    m_deviceField = new SearchDeviceDropDown(
        m_services.search, kDeviceTooltipFrom,
        [self](SearchDeviceInfo device) -> QCoro::Task<> {
            if (self)
                co_await self->onAddDevice(std::move(device));
        },
        {.connectDeviceList = m_state.connectedDevices,
         .connectItemTitle = QStringLiteral("Connect Devices"),
         .domainId = m_connection->domainId,
         .maxItemPerDomain = kDevicesPerDomain,
         .tenantId = m_connection->tenantId});
    form->addWidget(rightLabel(QStringLiteral("Add Devices:")), 4, 0);
    form->addWidget(m_deviceField, 4, 1);
    layout->addLayout(form);
    // The menu entries keep the row number they were built with. Both handlers check its range, so
    // a number past the end of the list does nothing.
    auto* table = new TableView(m_table, {.contextMenuBuilder = [self](int row) {
                                              return QList<CVMenuItem>{
                                                  {"Select Interface", nullptr,
                                                   [self, row] {
                                                       if (self)
                                                           spawnGuarded(self->onSelectInterface(row));
                                                   }},
                                                  {"Delete Device", nullptr, [self, row] {
                                                       if (self)
                                                           self->onDeleteDevice(row);
                                                   }}};
                                          }});
    table->setObjectName(QStringLiteral("incidentDevices"));
    layout->addWidget(table, 1);
    // Puts a first link in the holder, because load replaces it only after the tree request has
    // ended.
    rebuildLocation();
    // Started last: a QCoro task runs at once up to its first real wait, and load writes to the
    // table and the location holder, which must exist by then.
    spawnGuarded(load(own));
}

QWidget* CreateIncidentDlg::framed()
{
    // Cancel works on a copy of the closer and needs nothing from the dialog, while OK reads the
    // dialog's state and so tests the pointer first.
    const DialogCloser<QString> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    const QPointer<CreateIncidentDlg> self(this);
    return UtilWidgets::normalDialog(this, QStringLiteral("Create Incident"),
                                     {.actions = UtilWidgets::okCancelButtons(cancel,
                                                                              [self] {
                                                                                  if (self)
                                                                                      spawnGuarded(self->onSubmit());
                                                                              }),
                                      .onPressedClose = cancel});
}

void CreateIncidentDlg::mousePressEvent(QMouseEvent* event)
{
    // A click on an empty part of the dialog takes the focus out of the text field that had it.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// The error is taken by value, so it lives in the coroutine's own frame for as long as the box is
// open.
QCoro::Task<> CreateIncidentDlg::showError(WebExeption error)
{
    QCoro::Task<> shown = UtilWidgets::webExeptionMsgbox(this, QString(), std::move(error));
    co_await std::move(shown);
}

std::optional<SearchDeviceInfo> CreateIncidentDlg::gatherConnectedDevices()
{
    std::optional<SearchDeviceInfo> own;
    const ConnectionMgr& sessions = m_services.connectionMgr;
    for (int i = 0; i < sessions.count(); ++i) {
        const ConnectionData& data = sessions.at(i).data();
        // Local sessions and those of other domains are left out, as the requests of this dialog
        // run under the domain of m_connection.
        if (data.isLocal || data.domainId != m_connection->domainId)
            continue;
        const SearchDeviceInfo device{data.stDeviceSetting.devId, data.stDeviceSetting.hostname,
                                      data.stDeviceSetting.manageIp, data.mainType, data.subType, data.domainId};
        // Several sessions to one device give one entry: sessions to A, B and A leave A and B in
        // the list.
        const bool known = std::any_of(m_state.connectedDevices.begin(), m_state.connectedDevices.end(),
                                       [&device](const SearchDeviceInfo& d) { return d.id == device.id; });
        if (!known)
            m_state.connectedDevices.append(device);
        // The address decides here, not the device id, so another session to the same device does
        // not count as the own one. If the dialog's session is local, it was skipped above and own
        // stays empty.
        if (&data == m_connection.get() && !own)
            own = device;
    }
    return own;
}

// A WebExeption in either step is shown to the user and the loading goes on, so m_loaded becomes
// true even when both requests failed. It then means that loading has ended, not that a tree is
// there.
QCoro::Task<> CreateIncidentDlg::load(std::optional<SearchDeviceInfo> own)
{
    const QPointer<CreateIncidentDlg> self(this);
    if (own)
        co_await onAddDevice(*own);
    if (!self)
        co_return;
    // C++ does not allow co_await inside a catch block, so the error is kept here and shown after
    // it.
    std::optional<WebExeption> failed;
    IncidentTreeInfoRsp tree;
    try {
        m_services.search.web.setTenantDomain(m_connection->tenantId, m_connection->domainId);
        tree = co_await m_services.search.web.getIncidentTree();
    } catch (const WebExeption& error) {
        failed = error;
    }
    if (!self)
        co_return;
    if (failed) {
        co_await showError(*failed);
    } else if (tree.root) {
        // The tree's top folder becomes the preselected one, and request() sends it unless the
        // user picks another. Without a tree, the root made by the state's constructor stays.
        m_state.root = tree.root;
        m_state.folderId = tree.root->id;
    }
    if (!self)
        co_return;
    rebuildRows();
    rebuildLocation();
    m_loaded = true;
}

// Interfaces are fetched before the device is chosen, so a failed request leaves the table as it
// was. Replies stay in knownIntfs, and a device that was deleted and added again needs no second
// request if its entry is there.
QCoro::Task<> CreateIncidentDlg::onAddDevice(SearchDeviceInfo device)
{
    if (m_state.isChosen(device.id))
        co_return;
    const QPointer<CreateIncidentDlg> self(this);
    if (!m_state.knownIntfs.contains(device.id)) {
        std::optional<WebExeption> failed;
        DeviceWithIntfRsp reply;
        try {
            m_services.search.web.setTenantDomain(m_connection->tenantId, m_connection->domainId);
            const QStringList ids(device.id);
            reply = co_await m_services.search.web.getIntfaceByDevId(ids);
        } catch (const WebExeption& error) {
            failed = error;
        }
        if (!self)
            co_return;
        if (failed) {
            co_await showError(*failed);
            co_return;
        }
        // If the reply has no entry for the device, it is still chosen below, with an empty list
        // of interfaces to select from.
        for (const DevWithIntf& known : reply.devices)
            m_state.knownIntfs.insert(known.id, known);
    }
    // Another call for the same device may have finished during the wait. choose() tests for that
    // again, so the device is not listed twice.
    m_state.choose(device);
    rebuildRows();
}

void CreateIncidentDlg::onDeleteDevice(int row)
{
    // This drops the device's selection as well but leaves its interfaces in knownIntfs.
    m_state.remove(row);
    rebuildRows();
}

QCoro::Task<> CreateIncidentDlg::onSelectInterface(int row)
{
    if (row < 0 || row >= m_state.chosenDevices.size())
        co_return;
    // A copy, because the list can change while the selection dialog is open.
    const SearchDeviceInfo device = m_state.chosenDevices.at(row);
    const QPointer<CreateIncidentDlg> self(this);
    QCoro::Task<std::optional<QSet<QString>>> choosing = SelectIntfDialog::ask(
        this, m_state.selectedIntfs.value(device.id), m_state.interfacesOf(device.id), device.name);
    const std::optional<QSet<QString>> chosen = co_await std::move(choosing);
    // The device is looked up again by id, since its row may have been deleted or moved up
    // meanwhile. Without this test, a selection would be stored for a device that is no longer in
    // the table.
    if (!self || !chosen || !m_state.isChosen(device.id))
        co_return;
    // The answer replaces the earlier selection as a whole; an empty set is a valid answer and
    // clears it.
    m_state.selectedIntfs.insert(device.id, *chosen);
    rebuildRows();
}

QCoro::Task<> CreateIncidentDlg::onLocation()
{
    const QPointer<CreateIncidentDlg> self(this);
    QCoro::Task<std::optional<QString>> choosing = SelectIncidentTree::ask(this, m_state.root);
    const std::optional<QString> folder = co_await std::move(choosing);
    // Leaving the tree dialog without a choice keeps the folder set before.
    if (!self || !folder)
        co_return;
    m_state.folderId = *folder;
    rebuildLocation();
}

QCoro::Task<> CreateIncidentDlg::onSubmit()
{
    // A second press of OK while the request is running is ignored, so one dialog does not create
    // two incidents.
    if (m_submitting)
        co_return;
    const QPointer<CreateIncidentDlg> self(this);
    const QString problem = CreateIncidentDlgState::validate(m_state.subject);
    if (!problem.isEmpty()) {
        QCoro::Task<bool> warned = UtilWidgets::msgBox(this, problem);
        co_await std::move(warned);
        co_return;
    }
    // Set only once the subject has passed, so a refused subject does not block the next try.
    m_submitting = true;
    std::optional<WebExeption> failed;
    NewIncidentRes created;
    try {
        m_services.search.web.setTenantDomain(m_connection->tenantId, m_connection->domainId);
        created = co_await Loading::wait(m_services.search.web.newIncident(m_state.request()), this);
    } catch (const WebExeption& error) {
        failed = error;
    }
    if (!self)
        co_return;
    // Reset before the error is shown, so the user can correct the data and submit again.
    m_submitting = false;
    if (failed) {
        co_await showError(*failed);
        co_return;
    }
    // Without an id in the reply there is nothing to close with, and the dialog stays open.
    if (created.incidentId)
        m_close(*created.incidentId);
}

// Builds all rows anew in the order of chosenDevices. Row numbers must equal the indexes of that
// list, because the menu handlers use them as such.
void CreateIncidentDlg::rebuildRows()
{
    QList<TableRow> rows;
    for (const SearchDeviceInfo& device : m_state.chosenDevices) {
        // A device with three interfaces ticked shows "3 Selected Interfaces", and one just added
        // shows 0.
        rows.append({{"device", device.name},
                     {"interface", QString::number(m_state.selectedIntfs.value(device.id).size()) + " Selected Interfaces"}});
    }
    m_table->updateRows(rows);
}

void CreateIncidentDlg::rebuildLocation()
{
    // Null on the first call, where delete does nothing. Later, deleting the old link also takes
    // it out of the holder's layout, so the new one stands alone there.
    delete m_location;
    const QPointer<CreateIncidentDlg> self(this);
    m_location = new Link(m_state.locationText(), {.onPressed = [self] {
                                                       if (self)
                                                           spawnGuarded(self->onLocation());
                                                   }});
    m_location->setObjectName(QStringLiteral("incidentLocation"));
    m_locationHolder->layout()->addWidget(m_location);
}
