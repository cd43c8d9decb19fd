/*
 * Lets the user pick devices, commands and a run schedule, then sends them as a CLI node for a
 * runbook. m_state holds the devices, commands, schedule and map selection; the tables, header and
 * Run group are redrawn from it by the rebuild methods. The selected device rows decide where a
 * command is added and which commands are listed. Running goes through onRunAutomation, which may
 * first create a map and runbook with newMapRunbook, then calls send. These methods are
 * coroutines, so after a wait they check that the dialog still exists before using it.
 */
#include "varnel/view/automation/automation_command_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/automation/interger_text_field.h"
#include "varnel/view/automation/result_notifycation.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/group_box.h"
#include "varnel/widget/cv/search_dropdown.h"
#include "varnel/widget/cv/search_dropdown_item.h"
#include "varnel/widget/cv/search_dropdown_list_view.h"
#include "varnel/widget/cv/search_dropdown_model.h"
#include "varnel/widget/cv/search_text_field.h"
#include "varnel/widget/cv/table_cells.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr QSize kContentSize{680, 480};
// Lengths are in UTF-16 units and the limit is inclusive: a text of 29 gets no tooltip, one of 30
// does.
constexpr int kTooltipFrom = 30;
constexpr int kDeviceTooltipFrom = 15;
constexpr int kListWidth = 300;
constexpr std::chrono::milliseconds kShowRepeatDelay{200};

QLabel* plainLabel(const QString& text = {})
{
    auto* label = new QLabel(text);
    // QLabel guesses rich text by default; a command or name that looks like HTML must appear as
    // typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setLongText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setToolTip(text.size() >= kTooltipFrom ? text : QString());
}

} // namespace

const QString AutomationCommandDialog::kCreateQuestion = QStringLiteral(
    "A map and runbook will be automatically created due to no selected map/runbook. Are you sure you want to continue?");
const QString AutomationCommandDialog::kSuccessText = QStringLiteral(
    "CLI automation node is added to the runbook successfully. To execute, go to Corvane by clicking the link:");

QCoro::Task<> AutomationCommandDialog::show(QWidget* context, Inputs inputs, Services services)
{
    // The captures by reference hold while the dialog is built, because inputs and services sit in
    // this coroutine's frame until the wait ends.
    const auto build = [&](DialogCloser<bool> close) {
        return (new AutomationCommandDialog(inputs, services, close))->framed();
    };
    QCoro::Task<std::optional<bool>> shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

AutomationCommandDialog::AutomationCommandDialog(Inputs inputs, Services services, DialogCloser<bool> close)
    : m_inputs(std::move(inputs))
    , m_services(services)
    , m_close(close)
    , m_deviceTable(new TableViewController({{"Device", "device", 100}}, {}, this))
    , m_commandTable(new TableViewController({{"Command", "command", 100}}, {}, this))
{
    setObjectName(QStringLiteral("automationCommandDialog"));
    setFixedSize(kContentSize);
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout();
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("automate_cli_command_execution"), {50, 50}));
    header->addWidget(icon);
    auto* texts = new QVBoxLayout();
    m_incidentText = plainLabel();
    m_incidentText->setObjectName(QStringLiteral("shareToIncident"));
    m_mapText = plainLabel();
    m_mapText->setObjectName(QStringLiteral("mapRunbook"));
    texts->addWidget(m_incidentText);
    texts->addWidget(m_mapText);
    header->addLayout(texts, 1);
    layout->addLayout(header);

    auto* halves = new QHBoxLayout();
    auto* devices = new QVBoxLayout();
    devices->addWidget(plainLabel(QStringLiteral("Add Devices:")));
    // The callbacks below are handed to other widgets and may run late, so they hold this guarded
    // pointer rather than a bare one.
    const QPointer<AutomationCommandDialog> self(this);
    const ConnectionData& connection = *m_inputs.connection;
    m_deviceField = new SearchDeviceDropDown(
        m_services.search, kDeviceTooltipFrom,
        [self](SearchDeviceInfo device) -> QCoro::Task<> {
            if (self)
                self->onAddDevice(device);
            co_return;
        },
        {.connectDeviceList = m_inputs.incident ? m_inputs.incident->summary.devices : QList<SearchDeviceInfo>(),
         .connectItemTitle = QStringLiteral("Incident Deivces"),
         .domainId = connection.domainId,
         .listWidth = kListWidth,
         .placeholder = QStringLiteral("Enter Device Name or IP..."),
         .tenantId = connection.tenantId});
    devices->addWidget(m_deviceField);
    // The menu's row is ignored: Delete removes the whole selection, while the command table below
    // deletes just the row its menu was built for.
    auto* deviceView = new TableView(m_deviceTable, {.showTitle = false, .contextMenuBuilder = [self](int) {
                                                         return QList<CVMenuItem>{{"Delete", nullptr, [self] {
                                                                                       if (self)
                                                                                           self->onDeleteDevices();
                                                                                   }}};
                                                     }});
    deviceView->setObjectName(QStringLiteral("deviceTable"));
    devices->addWidget(deviceView, 1);
    halves->addLayout(devices, 1);
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    halves->addWidget(divider);

    auto* commands = new QVBoxLayout();
    auto* commandRow = new QHBoxLayout();
    // Searching is off here: the result callbacks do nothing, and the list comes from the command
    // history through commandList. An empty widget stands in if the dialog is gone when the list
    // is asked for.
    m_commandField = new SearchDropdown(
        [self] { return self ? self->commandList() : new QWidget(); }, [] {},
        []() -> QCoro::Task<SearchDropdown::Results> { co_return [] {}; }, QStringLiteral("Enter Command..."),
        {.enableSearch = false, .listWidth = kListWidth, .onSubmitted = [self](const QString& text) {
             if (self)
                 spawnGuarded(self->onAddCommand(text));
         }});
    m_commandField->setObjectName(QStringLiteral("commandField"));
    commandRow->addWidget(m_commandField, 1);
    auto* add = new QPushButton(QStringLiteral("Add Command"));
    add->setObjectName(QStringLiteral("addCommand"));
    connect(add, &QPushButton::clicked, this, [this] { spawnGuarded(onAddCommand(m_commandField->text())); });
    commandRow->addWidget(add);
    commands->addLayout(commandRow);
    auto* commandView = new TableView(m_commandTable, {.showTitle = false, .contextMenuBuilder = [self](int row) {
                                                           return QList<CVMenuItem>{{"Delete", nullptr, [self, row] {
                                                                                         if (self)
                                                                                             self->onDeleteCommand(row);
                                                                                     }}};
                                                       }});
    commandView->setObjectName(QStringLiteral("commandTable"));
    commands->addWidget(commandView, 1);
    halves->addLayout(commands, 1);
    layout->addLayout(halves, 1);

    m_run = new QWidget();
    m_runLayout = new QVBoxLayout(m_run);
    m_runLayout->setContentsMargins(GroupBox::padding, GroupBox::padding, GroupBox::padding, GroupBox::padding);
    layout->addWidget(new GroupBox(QStringLiteral("Run"), m_run));

    // Connected before the first device goes in, so that a change the table reports from here on
    // refreshes the command list.
    connect(m_deviceTable, &TableViewController::changed, this, &AutomationCommandDialog::rebuildCommandRows);
    // The connection's own device must come first: onAddDevice selects its row, and onAddCommand
    // needs a selected device, otherwise it would answer the command passed in with "Please select
    // device first".
    onAddDevice({connection.stDeviceSetting.devId, connection.stDeviceSetting.hostname,
                 connection.stDeviceSetting.manageIp, connection.mainType, connection.subType, connection.domainId});
    if (m_inputs.selectedCommand && !m_inputs.selectedCommand->isEmpty())
        spawnGuarded(onAddCommand(*m_inputs.selectedCommand));
    // The selection has to be settled before rebuildHeader, which prints it. It is taken over only
    // when getCurSelMapId finds a map for the incident; without an incident it stays as the state
    // started.
    if (m_inputs.incident && m_services.incidentMgr.getCurSelMapId(m_inputs.incident->incidentId))
        m_state.selection = m_services.incidentMgr.getIncidentInfo(m_inputs.incident->incidentId);
    rebuildHeader();
    rebuildRun();
    // The repeat row joins after a short delay. With this as context, the timer's call is dropped
    // if the dialog is destroyed first.
    QTimer::singleShot(Timings::scaled(kShowRepeatDelay), this, [this] {
        m_state.showRepeat = true;
        rebuildRun();
    });
}

AutomationCommandDialog::~AutomationCommandDialog() = default;

void AutomationCommandDialog::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

QWidget* AutomationCommandDialog::framed()
{
    const DialogCloser<bool> close = m_close;
    // Cancel and the close button share one action that holds a copy of the closer, so it does not
    // depend on the page; Run Automation does, and checks self.
    const auto cancel = [close] { close.cancel(); };
    const QPointer<AutomationCommandDialog> self(this);
    return UtilWidgets::normalDialog(this, QStringLiteral("Automate CLI Command Execution"),
                                     {.actions = UtilWidgets::okCancelButtons(
                                          cancel,
                                          [self] {
                                              if (self)
                                                  spawnGuarded(self->onRunAutomation());
                                          },
                                          QStringLiteral("Run Automation")),
                                      .onPressedClose = cancel});
}

QStringList AutomationCommandDialog::selectedDeviceIds() const
{
    QStringList ids;
    // A table row number is used as an index into devices(), so both must keep the same order. The
    // range check covers moments when they differ: onDeleteDevices shortens the state before the
    // table is redrawn.
    for (const int row : m_deviceTable->getAllSelected()) {
        if (row >= 0 && row < m_state.devices().size())
            ids.append(m_state.devices().at(row).id);
    }
    return ids;
}

void AutomationCommandDialog::onAddDevice(const SearchDeviceInfo& device)
{
    if (!m_state.addDevice(device))
        return;
    // The state already has the device when the row appears, so a refresh set off by the table
    // finds it. The new row then becomes the only selected one, and the next command goes to that
    // device alone.
    const int row = m_deviceTable->addRows(deviceRow(device));
    m_deviceTable->clearSelect();
    m_deviceTable->setSelected(row, true);
}

QCoro::Task<> AutomationCommandDialog::onAddCommand(QString text)
{
    if (text.isEmpty())
        co_return;
    // The text goes to the devices selected now. With none selected it is dropped after the
    // warning, and nothing of the dialog is touched once the box has closed.
    const QStringList ids = selectedDeviceIds();
    if (ids.isEmpty()) {
        QCoro::Task<bool> warned = UtilWidgets::msgBox(this, QStringLiteral("Please select device first"));
        co_await std::move(warned);
        co_return;
    }
    m_state.addCommand(text, ids);
    rebuildCommandRows();
    // The call from the constructor runs before the dialog is shown, so it skips this and leaves
    // the focus alone.
    if (m_commandField->isVisible())
        m_commandField->lineEdit()->setFocus();
}

void AutomationCommandDialog::onDeleteDevices()
{
    // State first, then rows: the selected numbers refer to the old list and mean nothing after
    // the redraw.
    m_state.removeDevices(m_deviceTable->getAllSelected());
    rebuildDeviceRows();
}

void AutomationCommandDialog::onDeleteCommand(int row)
{
    // The same call that rebuildCommandRows fills the table from, so row 2 on screen is
    // shown.at(2). The range is checked because the row was fixed when the menu was built and the
    // list may have shrunk since.
    const QStringList shown = m_state.commonCommands(selectedDeviceIds());
    if (row < 0 || row >= shown.size())
        return;
    m_state.removeCommand(shown.at(row), selectedDeviceIds());
    rebuildCommandRows();
}

void AutomationCommandDialog::rebuildDeviceRows()
{
    QList<TableRow> rows;
    for (const SearchDeviceInfo& device : m_state.devices())
        rows.append(deviceRow(device));
    m_deviceTable->updateRows(rows);
}

TableRow AutomationCommandDialog::deviceRow(const SearchDeviceInfo& device) const
{
    const QIcon icon(QPixmap::fromImage(m_services.search.deviceIconMgr.getImageBySubType(device.subType, 32, 32)));
    return {{"device", QVariant::fromValue(IconTextCell{icon, device.name, device.name})}};
}

void AutomationCommandDialog::rebuildCommandRows()
{
    const QIcon icon = CvIcons::icon(QStringLiteral("command"), {16, 16});
    QList<TableRow> rows;
    for (const QString& command : m_state.commonCommands(selectedDeviceIds()))
        rows.append({{"command", QVariant::fromValue(IconTextCell{
                                     icon, command, command.size() >= kTooltipFrom ? command : QString()})}});
    m_commandTable->updateRows(rows);
}

void AutomationCommandDialog::rebuildHeader()
{
    const std::optional<IncidentInfo>& incident = m_inputs.incident;
    // An incident named Outage with id 7 reads "Share to Incident: Outage(7)".
    setLongText(m_incidentText, "Share to Incident: " +
                                    (incident ? incident->name + "(" + incident->incidentId + ")" : QStringLiteral("None")));
    const auto& selection = m_state.selection;
    setLongText(m_mapText, "Map/Runbook: " +
                               (selection ? selection->mapName + "/" + selection->runbookName : QStringLiteral("None")));
}

void AutomationCommandDialog::rebuildRun()
{
    // takeAt only detaches an item, and deleting a layout does not delete the widgets it arranged.
    // The repeat row is a nested layout, so its widgets are deleted one by one before the row
    // itself; without that they would stay on m_run. The loop handles one level of nesting.
    while (QLayoutItem* item = m_runLayout->takeAt(0)) {
        if (item->layout()) {
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    auto* group = new QButtonGroup(m_run);
    const auto radio = [this, group](const QString& text, int value) {
        auto* button = new QRadioButton(text);
        button->setObjectName("run" + text);
        // setChecked does not emit idClicked, which comes from clicks alone, so a rebuild does not
        // trigger the handler below.
        button->setChecked(m_state.runOption == value);
        group->addButton(button, value);
        return button;
    };
    m_runLayout->addWidget(radio(QStringLiteral("Once"), AutomationCommandDialogState::runOnce));
    if (m_state.showRepeat) {
        auto* row = new QHBoxLayout();
        row->addWidget(radio(QStringLiteral("Repeat"), AutomationCommandDialogState::runRepeat));
        const bool repeat = m_state.runOption == AutomationCommandDialogState::runRepeat;
        // The member pointer lets one lambda serve three numbers. An edit is written straight to
        // m_state, so the values survive when a rebuild deletes the fields.
        const auto field = [this, repeat](const char* name, int value, int max, int AutomationCommandDialogState::*member) {
            auto* made = new IntergerTextField(
                value, [this, member](int changed) { m_state.*member = changed; }, repeat, max, 0);
            made->setObjectName(QString::fromLatin1(name));
            return made;
        };
        row->addWidget(field("repeatTimes", m_state.repeatTimes, 1000, &AutomationCommandDialogState::repeatTimes));
        row->addWidget(plainLabel(QStringLiteral("times,every")));
        row->addWidget(field("intervalMinutes", m_state.intervalMinutes, 60, &AutomationCommandDialogState::intervalMinutes));
        row->addWidget(plainLabel(QStringLiteral("minutes")));
        row->addWidget(field("intervalSeconds", m_state.intervalSeconds, 59, &AutomationCommandDialogState::intervalSeconds));
        row->addWidget(plainLabel(QStringLiteral("seconds")));
        row->addStretch(1);
        m_runLayout->addLayout(row);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        const int option = id > 0 ? id : AutomationCommandDialogState::runOnce;
        if (option == m_state.runOption)
            return;
        m_state.runOption = option;
        // Rebuilt outside the click, which the old button is still delivering.
        QTimer::singleShot(0, this, &AutomationCommandDialog::rebuildRun);
    });
}

QWidget* AutomationCommandDialog::commandList()
{
    QList<QWidget*> rows;
    const QPointer<AutomationCommandDialog> self(this);
    for (const QString& command : m_inputs.historyCommands) {
        auto* text = plainLabel(command);
        text->setToolTip(command);
        auto* leading = new QLabel();
        leading->setPixmap(CvIcons::pixmap(QStringLiteral("command"), {16, 16}));
        rows.append(new SearchDropdownItem(text, {.leading = leading, .onTap = [self, command] {
                                                      if (!self)
                                                          return;
                                                      self->setFocus();
                                                      spawnGuarded(self->onAddCommand(command));
                                                  }}));
    }
    return new SearchDropdownListView(rows, nullptr);
}

QCoro::Task<std::optional<CurSelectedIncidentInfo>> AutomationCommandDialog::newMapRunbook()
{
    const QPointer<AutomationCommandDialog> self(this);
    WebClient& web = m_services.search.web;
    std::optional<WebExeption> failed;
    // Stays empty when a request fails, when the reply has no map or when it has no runbook; the
    // caller sees one kind of failure, and only a WebExeption brings a message.
    std::optional<CurSelectedIncidentInfo> made;
    try {
        // Tenant and domain are set on the client rather than passed with the request, so they
        // must be in place before createMap.
        web.setTenantDomain(m_inputs.connection->tenantId, m_inputs.connection->domainId);
        const CreateMapRsp map = co_await web.createMap();
        if (map.map) {
            const RunbookInfoRsp runbook = co_await web.getOrCreateDefaultRunbook(map.map->id);
            if (runbook.runbook)
                made = CurSelectedIncidentInfo{map.map->id, map.map->title, runbook.runbook->id, runbook.runbook->name};
        }
    } catch (const WebExeption& error) {
        // The error is kept for later because C++ does not allow co_await inside a catch handler.
        failed = error;
    }
    if (failed && self) {
        QCoro::Task<> shown = UtilWidgets::webExeptionMsgbox(self, QString(), *failed);
        co_await std::move(shown);
    }
    co_return made;
}

QCoro::Task<> AutomationCommandDialog::onRunAutomation()
{
    // Blocks a second press while the first run waits for a box or the server. finish lifts it on
    // the paths that leave the dialog open; after send it stays set, as the dialog closes.
    if (m_running)
        co_return;
    m_running = true;
    const QPointer<AutomationCommandDialog> self(this);
    const auto finish = [self] {
        if (self)
            self->m_running = false;
    };
    if (!m_state.hasCommand()) {
        QCoro::Task<bool> warned = UtilWidgets::msgBox(this, QStringLiteral("Please add at least one device and one command."));
        co_await std::move(warned);
        finish();
        co_return;
    }
    if (m_state.needsMapRunbook()) {
        QCoro::Task<bool> asked = UtilWidgets::msgBox(this, kCreateQuestion, {.title = "Confirmation", .yesno = true});
        const bool yes = co_await std::move(asked);
        if (!self || !yes) {
            finish();
            co_return;
        }
        const std::optional<CurSelectedIncidentInfo> made = co_await newMapRunbook();
        // newMapRunbook has already shown a server error by now, so an empty result just ends the
        // run and leaves the dialog open for another try.
        if (!self || !made) {
            finish();
            co_return;
        }
        m_state.selection = made;
        rebuildHeader();
    }
    // send handles a WebExeption itself and returns normally, so the dialog closes after a
    // reported failure as it does after success.
    co_await send();
    if (self)
        m_close(true);
}

QCoro::Task<> AutomationCommandDialog::send()
{
    const QPointer<AutomationCommandDialog> self(this);
    WebClient& web = m_services.search.web;
    const QString tenantId = m_inputs.connection->tenantId;
    const QString domainId = m_inputs.connection->domainId;
    const QString hostname = m_inputs.connection->stDeviceSetting.hostname;
    // Copied before the wait, so that the link built later names the map the request was made for.
    // The dereference needs a selection, which is why onRunAutomation deals with that first.
    const CurSelectedIncidentInfo selection = *m_state.selection;
    std::optional<WebExeption> failed;
    AddCliNodeRes added;
    try {
        web.setTenantDomain(tenantId, domainId);
        added = co_await web.addCliNode(m_state.request());
    } catch (const WebExeption& error) {
        failed = error;
    }
    // Tested before failed, because the error box and the success notice both take the dialog as
    // their context.
    if (!self)
        co_return;
    if (failed) {
        QCoro::Task<> shown = UtilWidgets::webExeptionMsgbox(self, QString(), *failed);
        co_await std::move(shown);
        co_return;
    }
    // Map Core, runbook Default and host sw1 give the link text "Core/Default/sw1".
    const ItemData link{AutomationCommandDialogState::nodeAddress(tenantId, domainId, selection, added.nodeId),
                        selection.mapName + "/" + selection.runbookName + "/" + hostname};
    QCoro::Task<> notified = ResultNotifycation::show(self, web, kSuccessText, {link});
    // onRunAutomation closes the dialog only after this wait is over.
    co_await std::move(notified);
}
