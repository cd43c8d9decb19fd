/*
 * Lets the user find an incident by name or id, pick a recent one or create a new one, and closes
 * with the chosen incident and the add-device tick. The drop-down calls onInputEnd to search and
 * buildList to draw the rows for the current m_state. Picked and newly created incidents both go
 * through chooseIncident, which sets m_state.chosen; onSubmit accepts nothing else. Members are
 * used after a wait only where a QPointer has shown that the dialog still exists.
 */
#include "varnel/view/automation/dlg_search_incident.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_exeption.h"
#include "varnel/net/web_path.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/string_helper.h"
#include "varnel/view/automation/result_notifycation.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/search_dropdown_item.h"
#include "varnel/widget/cv/search_dropdown_list_view.h"
#include "varnel/widget/cv/search_dropdown_model.h"
#include "varnel/widget/cv/search_text_field.h"
#include "varnel/widget/cv/spinner.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr QSize kContentSize{520, 80};
constexpr int kLabelWidth = 80;
constexpr int kRowHeight = 35;
constexpr int kHostnameLimit = 20;
constexpr int kRecentLimit = 10;

QLabel* plainLabel(const QString& text, int size = 14, int weight = QFont::Normal)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::of(size, Qt::black, weight).font);
    return label;
}

QWidget* incidentRow(const IncidentInfo& incident)
{
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    layout->addWidget(plainLabel(incident.incidentId));
    layout->addWidget(plainLabel(incident.name, 16));
    return content;
}

QWidget* iconLabel(const QString& name, QSize size)
{
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(name, size));
    return icon;
}

} // namespace

const QString DlgSearchIncident::kCreatedText =
    QStringLiteral("Incident is created successfully. To see the details, go to Corvane by clicking the link:");

QCoro::Task<std::optional<SearchIncidentResult>> DlgSearchIncident::ask(QWidget* context,
                                                                        std::shared_ptr<ConnectionData> connection,
                                                                        Services services)
{
    const auto build = [&](DialogCloser<SearchIncidentResult> close) {
        return (new DlgSearchIncident(connection, services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<SearchIncidentResult>(build, context);
}

DlgSearchIncident::DlgSearchIncident(std::shared_ptr<ConnectionData> connection, Services services,
                                     DialogCloser<SearchIncidentResult> close)
    : m_connection(std::move(connection))
    , m_services(std::move(services))
    , m_close(close)
    , m_model(new SearchDropdownModel(this))
    , m_addDeviceRow(new QVBoxLayout())
{
    setObjectName(QStringLiteral("dlgSearchIncident"));
    setFixedSize(kContentSize);
    setFocusPolicy(Qt::ClickFocus);
    const QPointer<DlgSearchIncident> self(this);
    // The drop-down needs a widget in any case, so a dialog that is gone yields an empty one.
    m_search = new SearchDropdown([self] { return self ? self->buildList() : new QWidget(); },
                                  [self] {
                                      // The clear button empties the field first; then it is an input end.
                                      QTimer::singleShot(0, self, [self] {
                                          if (self)
                                              self->m_search->searchNow();
                                      });
                                  },
                                  [self]() -> QCoro::Task<SearchDropdown::Results> {
                                      if (!self)
                                          co_return SearchDropdown::Results{};
                                      co_return co_await self->onInputEnd();
                                  },
                                  QStringLiteral("Enter Incident Name or Incident ID"), {.model = m_model});
    m_search->setObjectName(QStringLiteral("incidentSearch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 5, 20, 5);
    layout->setSpacing(0);
    layout->addWidget(new DialogItems({{QStringLiteral("Incident:"), nullptr, m_search}}, kRowHeight, kLabelWidth));
    // Stays empty until rebuildAddDevice puts the check box in. The layout keeps its place above
    // the stretch.
    layout->addLayout(m_addDeviceRow);
    layout->addStretch(1);
}

DlgSearchIncident::~DlgSearchIncident() = default;

QWidget* DlgSearchIncident::framed()
{
    const DialogCloser<SearchIncidentResult> close = m_close;
    // Cancelling needs only the copied closer, so it does not depend on the dialog's pointer as OK
    // does.
    const auto cancel = [close] { close.cancel(); };
    const QPointer<DlgSearchIncident> self(this);
    return UtilWidgets::normalDialog(this, QStringLiteral("Connect to Incident"),
                                     {.actions = UtilWidgets::okCancelButtons(cancel,
                                                                              [self] {
                                                                                  if (self)
                                                                                      spawnGuarded(self->onSubmit());
                                                                              }),
                                      .onPressedClose = cancel});
}

void DlgSearchIncident::mousePressEvent(QMouseEvent* event)
{
    // Clicking an empty area of the dialog moves the focus away from the search field.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// Searches for the current text and returns a function that stores the outcome. The results in
// m_state stay as they are until that function is called, while searchState can change before the
// request.
QCoro::Task<SearchDropdown::Results> DlgSearchIncident::onInputEnd()
{
    const QPointer<DlgSearchIncident> self(this);
    // Read once, because the user may go on typing during the request.
    const QString text = m_search->text();
    // The drop-down's first search is the opening's: it loads the recent incidents only.
    const bool opening = !std::exchange(m_opened, true);
    // New input drops the earlier choice, so OK cannot return an incident that the text no longer
    // stands for.
    m_state.chosen.reset();
    rebuildAddDevice();
    const SearchState state = DlgSearchIncidentState::stateForLength(text.size());
    if (state == SearchState::cannotSearch) {
        m_state.searchState = state;
        co_return [self] {
            if (self)
                self->m_state.results.clear();
        };
    }
    // The opening search leaves searchState alone, both here and in the function returned below,
    // so loading the recent incidents does not count as a search.
    if (!opening)
        m_state.searchState = SearchState::searching;
    // Stays empty when there is text but the session has no tenant or domain id. No request is
    // sent then, and the earlier results are kept.
    std::optional<QList<IncidentInfo>> found;
    // Carries the error out of the catch block, where co_await is not allowed.
    std::optional<WebExeption> failed;
    try {
        if (text.isEmpty()) {
            found = co_await recentIncidents();
        } else if (!m_connection->tenantId.isEmpty() && !m_connection->domainId.isEmpty()) {
            WebClient& web = m_services.web;
            web.setTenantDomain(m_connection->tenantId, m_connection->domainId);
            const SearchIncidentRsp reply = co_await web.searchIncident(text);
            found = DlgSearchIncidentState::sortedById(reply.list());
        }
    } catch (const WebExeption& error) {
        failed = error;
    }
    if (!self)
        co_return SearchDropdown::Results{};
    // A failed search ends the whole dialog: once the message has been closed, it closes as
    // cancelled.
    if (failed) {
        QCoro::Task<> shown = UtilWidgets::webExeptionMsgbox(self, QString(), *failed);
        co_await std::move(shown);
        if (self)
            m_close.cancel();
        co_return SearchDropdown::Results{};
    }
    // The function runs later, so it holds its own copy of the results and tests the dialog again.
    co_return [self, found, opening] {
        if (!self)
            return;
        if (!opening)
            self->m_state.searchState = SearchState::searched;
        if (found)
            self->m_state.results = *found;
    };
}

QCoro::Task<QList<IncidentInfo>> DlgSearchIncident::recentIncidents()
{
    const QPointer<DlgSearchIncident> self(this);
    // The connection and the web client are held in locals, so the loop needs no member of the
    // dialog after its waits.
    const std::shared_ptr<ConnectionData> connection = m_connection;
    WebClient& web = m_services.web;
    QCoro::Task<QList<IncidentInfo>> reading = m_services.connectionDb.getRecentIncidents(connection->domainId);
    const QList<IncidentInfo> recent = co_await std::move(reading);
    QList<IncidentInfo> found;
    // The stored entries supply the ids, and the incidents shown come from the server, one request
    // after another in stored order. Of 14 entries the first 10 are asked for; if the server
    // returns no incident for 3 of them, 7 remain and none of the other 4 takes their place. A
    // WebExeption ends the loop and reaches onInputEnd.
    for (const IncidentInfo& incident : recent.mid(0, kRecentLimit)) {
        // Set again in every round, since the client could have been given another domain during
        // the wait before.
        web.setTenantDomain(connection->tenantId, connection->domainId);
        const IncidentRsp reply = co_await web.getIncidentById(incident.incidentId);
        if (reply.incident)
            found.append(*reply.incident);
    }
    co_return found;
}

// Builds the list anew from m_state on each call. While a search runs or the text is too short,
// the results still held in the state are not shown.
QWidget* DlgSearchIncident::buildList()
{
    QList<QWidget*> rows;
    const QPointer<DlgSearchIncident> self(this);
    switch (m_state.searchState) {
    case SearchState::searching: {
        auto* spin = new QWidget();
        auto* layout = new QHBoxLayout(spin);
        layout->addWidget(new Spinner(20), 0, Qt::AlignCenter);
        rows.append(new SearchDropdownItem(spin, {.height = 40}));
        break;
    }
    case SearchState::cannotSearch:
        rows.append(new SearchDropdownItem(plainLabel(QStringLiteral("Will search when chars more than 3")),
                                           {.leading = iconLabel(QStringLiteral("info"), {16, 16})}));
        break;
    // Covers the remaining states, so the recent incidents of the opening search are drawn here
    // too.
    default:
        // The heading needs an empty field and at least one result. Results of a typed search come
        // without it.
        if (m_search->text().isEmpty() && !m_state.results.isEmpty())
            rows.append(new SearchDropdownItem(plainLabel(QStringLiteral("Recent Items"), 14, QFont::Bold)));
        for (const IncidentInfo& incident : m_state.results) {
            // Any status other than 0 shows the closed icon.
            const QString icon = incident.status != 0 ? QStringLiteral("incident_close") : QStringLiteral("incident_open");
            // The row keeps its own copy of the incident, because m_state.results can be replaced
            // while this list is still on screen.
            rows.append(new SearchDropdownItem(incidentRow(incident),
                                               {.leading = iconLabel(icon, {30, 30}), .height = 50, .onTap = [self, incident] {
                                                    if (self)
                                                        spawnGuarded(self->chooseIncident(incident));
                                                }}));
            auto* divider = new QFrame();
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            rows.append(new SearchDropdownItem(divider, {.height = 1}));
        }
        // Added after the results even when there are none, so an incident can be created after a
        // search without a match.
        rows.append(new SearchDropdownItem(plainLabel(QStringLiteral("--New Incident--")), {.onTap = [self] {
                                                                                               if (self)
                                                                                                   spawnGuarded(self->onNewIncident());
                                                                                           }}));
    }
    return new SearchDropdownListView(rows, m_model);
}

QCoro::Task<> DlgSearchIncident::chooseIncident(IncidentInfo incident)
{
    const QPointer<DlgSearchIncident> self(this);
    setFocus(Qt::OtherFocusReason);
    auto chosen = std::make_shared<IncidentInfo>(std::move(incident));
    // Waits until the incident manager has taken up the incident before the dialog counts it as
    // chosen. The summary it yields is not used, so an empty one does not prevent the choice.
    QCoro::Task<std::optional<IncidentSummary>> loading = m_services.incidentMgr.refrenceIncident(*chosen);
    co_await std::move(loading);
    if (!self)
        co_return;
    // Copied from the same object that was given to the manager, so anything written to it there
    // is part of the choice.
    m_state.chosen = *chosen;
    // The field shows the id from here on, even if the user searched by name.
    m_search->setText(chosen->incidentId);
    rebuildAddDevice();
}

void DlgSearchIncident::rebuildAddDevice()
{
    // takeAt only takes the item out of the layout. The widget still belongs to the dialog and
    // would stay visible, so it is deleted together with its item.
    while (QLayoutItem* item = m_addDeviceRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_state.offersAddDevice(m_connection->stDeviceSetting.devId))
        return;
    const QString hostname = m_connection->stDeviceSetting.hostname;
    // The box starts with the stored tick, so the user's setting survives a change of incident.
    // The hostname is shortened for the label, and the tooltip below gives it in full.
    auto* row = new TextCheckBox("Add device (" + StringHelper::ellipses(hostname, kHostnameLimit) + ") to this incident.",
                                 m_state.addDevice, [this](bool checked) { m_state.addDevice = checked; });
    row->setObjectName(QStringLiteral("addDevice"));
    row->setToolTip(hostname);
    m_addDeviceRow->addWidget(row);
}

QCoro::Task<> DlgSearchIncident::onNewIncident()
{
    const QPointer<DlgSearchIncident> self(this);
    setFocus(Qt::OtherFocusReason);
    // Creating is optional for whoever opens the dialog. Without the callback the row does
    // nothing.
    if (!m_services.createIncident)
        co_return;
    QCoro::Task<std::optional<QString>> creating = m_services.createIncident(this, m_connection);
    const std::optional<QString> id = co_await std::move(creating);
    if (!self || !id)
        co_return;
    std::optional<WebExeption> failed;
    IncidentRsp reply;
    try {
        m_services.web.setTenantDomain(m_connection->tenantId, m_connection->domainId);
        // The creation dialog gives back only an id, so the full incident is read from the server
        // before it can be chosen.
        reply = co_await m_services.web.getIncidentById(*id);
    } catch (const WebExeption& error) {
        failed = error;
    }
    if (!self)
        co_return;
    if (failed) {
        QCoro::Task<> shown = UtilWidgets::webExeptionMsgbox(self, QString(), *failed);
        co_await std::move(shown);
        co_return;
    }
    if (!reply.incident)
        co_return;
    co_await chooseIncident(*reply.incident);
    // The choice is tested as well as the dialog, because it is an optional that new input resets
    // and it is dereferenced below.
    if (!self || !m_state.chosen)
        co_return;
    // Drops the results found before the incident was created.
    m_state.results.clear();
    // notifyCreated takes the incident by value, so a reset of m_state.chosen while its box is
    // open does not affect it.
    co_await notifyCreated(*m_state.chosen);
}

QCoro::Task<> DlgSearchIncident::notifyCreated(IncidentInfo incident)
{
    const IncidentMgr& incidents = m_services.incidentMgr;
    // Without a currently selected map for the incident there is nothing to link to, and no
    // message is shown.
    if (!incidents.getCurSelMapId(incident.incidentId))
        co_return;
    const CurSelectedIncidentInfo selection = incidents.getIncidentInfo(incident.incidentId);
    QString address = incidents.getCurMapRunbookUrl(incident);
    // An empty address stays empty. Otherwise the incident id is appended with "&", which relies
    // on the address already having a query part.
    if (!address.isEmpty())
        address += "&i=" + WebPath::query(incident.incidentId);
    // The link's label joins both names: map "Core" and runbook "Check" give "Core/Check".
    QCoro::Task<> shown = ResultNotifycation::show(this, m_services.web, kCreatedText,
                                                   {{address, selection.mapName + "/" + selection.runbookName}});
    co_await std::move(shown);
}

QCoro::Task<> DlgSearchIncident::onSubmit()
{
    // Typing an id is not enough; a row must have been picked or an incident created since the
    // last search.
    if (!m_state.chosen) {
        QCoro::Task<bool> warned = UtilWidgets::msgBox(this, QStringLiteral("Please select one incident."));
        co_await std::move(warned);
        co_return;
    }
    m_close(SearchIncidentResult{m_state.chosen, m_state.addDevice});
}
