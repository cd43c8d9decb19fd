/*
 * Connects the search box to the connection database, the web search and the caller's callbacks,
 * and draws the rows that m_state works out. The text is read from m_dropdown each time, and
 * rows() passes it to m_state before the list is built. The end of input either reloads the recent
 * connections or runs a search, whose outcome comes back as a closure that writes it into m_state.
 * Coroutines here can outlive the widget, so they hold a QPointer and test it after a wait before
 * they touch members again. A tapped row ends in choose().
 */
#include "varnel/view/connection/search_device_drop_down.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>

#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_exeption.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/search_dropdown_item.h"
#include "varnel/widget/cv/search_dropdown_list_view.h"
#include "varnel/widget/cv/search_dropdown_model.h"
#include "varnel/widget/cv/spinner.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kIconWidth = 20;
constexpr int kIconHeight = 18;
constexpr int kIndent = 25;

QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // QLabel guesses the format by default, so a name that contains markup would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The name and, when there is one, the address in parentheses in the primary colour.
QLabel* deviceLabel(const QString& name, const QString& address)
{
    // The label is rich text for the sake of the coloured address, so name and address must both
    // be escaped.
    QString html = name.toHtmlEscaped();
    if (!address.isEmpty()) {
        // The two-argument arg() fills both markers in one pass, so a "%1" inside the address
        // stays as text.
        html += QStringLiteral("<span style='color:%1'>(%2)</span>")
                    .arg(WidgetSpec::primaryColor().name(), address.toHtmlEscaped());
    }
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setToolTip(address.isEmpty() ? name : name + "(" + address + ")");
    return label;
}

} // namespace

// m_state is filled from m_options because the options parameter has already been moved from; this
// relies on m_options being declared before m_state. The lookup's capture refers to the domain
// manager itself, not to the services parameter, so the manager must outlive this widget.
SearchDeviceDropDown::SearchDeviceDropDown(Services services, int tooltipLength, OnSearchDevice onSearchDevice,
                                           Options options, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_tooltipLength(tooltipLength)
    , m_onSearchDevice(std::move(onSearchDevice))
    , m_options(std::move(options))
    , m_state({.connectDeviceList = m_options.connectDeviceList,
               .connectItemTitle = m_options.connectItemTitle,
               .tenantId = m_options.tenantId,
               .domainId = m_options.domainId,
               .maxItemPerDomain = m_options.maxItemPerDomain,
               .directConnect = bool(m_options.onDirectConnect)},
              [&domains = services.domains](const QString& id) { return domains.getDomainInfoById(id); })
    , m_model(new SearchDropdownModel(this))
{
    setObjectName(QStringLiteral("searchDeviceDropDown"));
    // The callbacks build the list, drop the old results, and handle the end of input. m_model is
    // shared by the dropdown and each list view that buildList() creates.
    m_dropdown = new SearchDropdown(
        [this] { return buildList(); },
        [this] { m_state.clearSearchResult(); },
        [this] { return onSearchBoxInputEnd(); }, m_options.placeholder,
        {.listWidth = m_options.listWidth, .model = m_model}, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dropdown);
    setFocusProxy(m_dropdown);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Started last, because loadRecentItems() ends by refreshing m_dropdown, which must exist by
    // then.
    spawnGuarded(loadRecentItems());
}

QList<SearchDeviceRow> SearchDeviceDropDown::rows()
{
    const QString text = m_dropdown->text();
    // The state must hear of the text first: a change hides the results of the previous text,
    // which would otherwise still be listed. After a search for "core", typing "core1" therefore
    // gives no result rows until a new search delivers.
    m_state.onSearchBoxInput(text);
    return m_state.buildSearchBoxItems(text);
}

QCoro::Task<> SearchDeviceDropDown::loadRecentItems()
{
    // The widget can be destroyed while the database answers, and m_state and m_dropdown go with
    // it.
    const QPointer<SearchDeviceDropDown> self(this);
    auto loading = m_services.connectionDb.getRecentConnection(m_services.loginStatus.userId(),
                                                               m_services.domains.getAllDomainIds());
    ConnectionDb::Connections recent = co_await std::move(loading);
    if (!self)
        co_return;
    m_state.recent = QList<std::shared_ptr<ConnectionData>>(recent.begin(), recent.end());
    m_dropdown->refresh();
}

QCoro::Task<SearchDropdown::Results> SearchDeviceDropDown::onSearchBoxInputEnd()
{
    const QString text = m_dropdown->text();
    // An empty box shows the recent connections, so they are read again here. One or two
    // characters start no search, and both cases return an empty Results because there is nothing
    // to apply.
    if (text.isEmpty()) {
        auto loading = loadRecentItems();
        co_await std::move(loading);
        co_return SearchDropdown::Results();
    }
    if (text.size() < SearchDeviceDropDownState::kMinSearchLength)
        co_return SearchDropdown::Results();
    m_state.clearSearchResult();
    auto searching = search(text);
    SearchDropdown::Results results = co_await std::move(searching);
    co_return results;
}

QCoro::Task<SearchDropdown::Results> SearchDeviceDropDown::search(QString text)
{
    const QPointer<SearchDeviceDropDown> self(this);
    // Set before the first wait, so that a list built in the meantime shows the spinner and not
    // the earlier results.
    m_state.searching = true;
    m_state.showResults = false;
    auto matching = m_services.connectionDb.searchDirectConnection(text);
    ConnectionDb::Connections direct = co_await std::move(matching);
    QList<SearchDeviceResult> found;
    // Calling done() copies what has been found up to that moment into a closure, and m_state
    // changes when that closure is run. Each exit below goes through done(), because the closure
    // is also what clears the searching flag.
    const auto done = [self, direct, &found] {
        return [self, direct, found] {
            if (!self)
                return;
            self->m_state.directMatches = QList<std::shared_ptr<ConnectionData>>(direct.begin(), direct.end());
            self->m_state.results = found;
            self->m_state.showResults = true;
            self->m_state.searching = false;
        };
    };
    // Without a login the server is not asked, and the direct matches are delivered alone. self is
    // tested first because m_services belongs to the widget.
    if (!self || !m_services.loginStatus.isLogin())
        co_return done();
    QStringList domainIds;
    // With a tenant and a domain given, the search is confined to that one domain. Otherwise the
    // guid of every known domain is sent, and the web client is set to the tenant and domain of
    // the first.
    if (!m_options.tenantId.isEmpty() && m_state.isForIncident()) {
        m_services.web.setTenantDomain(m_options.tenantId, m_options.domainId);
        domainIds.append(m_options.domainId);
    } else {
        const auto all = m_services.domains.getAllDomainInfo();
        if (all.isEmpty())
            co_return done();
        m_services.web.setTenantDomain(all.first()->tenantId, all.first()->guid);
        for (const auto& domain : all)
            domainIds.append(domain->guid);
    }
    // co_await is not allowed inside a catch handler, so the error is copied out and the message
    // box is awaited after the try block.
    std::optional<WebExeption> failure;
    try {
        auto asking = m_services.web.searchDevice(text, domainIds);
        found = (co_await std::move(asking)).results;
    } catch (const WebExeption& error) {
        failure = error;
    }
    // After a failure found is still empty, so the direct matches are shown without server
    // devices. The widget may disappear while the box is open; done() uses just this coroutine's
    // own variables and its closure tests self again.
    if (failure && self) {
        auto shown = UtilWidgets::webExeptionMsgbox(
            this, QStringLiteral("Failed to search the device. Please try again later or search in direct connection."),
            *failure);
        co_await std::move(shown);
    }
    co_return done();
}

QWidget* SearchDeviceDropDown::buildList()
{
    QList<QWidget*> items;
    for (const SearchDeviceRow& row : rows())
        items.append(rowWidget(row));
    return new SearchDropdownListView(items, m_model);
}

QWidget* SearchDeviceDropDown::rowWidget(const SearchDeviceRow& row)
{
    const QPointer<SearchDeviceDropDown> self(this);
    // The row is copied because the tap comes long after the loop in buildList() has ended. The
    // icon lambda may hold a reference, as it runs before this method returns.
    const auto tap = [self, row] {
        if (self)
            self->choose(row);
    };
    const auto icon = [this, &row] {
        auto* label = new QLabel();
        // Server devices carry no connection, hence the null test. A subType of -1, the default of
        // a row, also selects the local picture.
        const bool local = row.subType == -1 || (row.connection && row.connection->isLocal);
        const QImage image = local ? DeviceIconMgr::getLocalDeviceImage()
                                   : m_services.deviceIconMgr.getImageBySubType(row.subType, kIconHeight, kIconWidth);
        // The picture is fitted into 20 by 18 without distortion: one of 40 by 40 becomes 18 by
        // 18.
        label->setPixmap(QPixmap::fromImage(image.scaled(kIconWidth, kIconHeight, Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation)));
        return label;
    };
    const auto longLabel = [this](const QString& text) {
        QLabel* label = plainLabel(text);
        // The limit is inclusive: with a tooltip length of 20, a text of 20 characters gets a
        // tooltip and one of 19 does not.
        if (text.size() >= m_tooltipLength)
            label->setToolTip(text);
        return label;
    };
    // Each kind must set item, because it is dereferenced after the switch; a new kind needs its
    // own case here.
    SearchDropdownItem* item = nullptr;
    switch (row.kind) {
    case SearchDeviceRow::title: {
        QLabel* label = plainLabel(row.text);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        item = new SearchDropdownItem(label, {.height = 30});
        break;
    }
    case SearchDeviceRow::header:
        item = new SearchDropdownItem(longLabel(row.text), {.height = 28});
        break;
    case SearchDeviceRow::device:
        item = new SearchDropdownItem(deviceLabel(row.text, row.address),
                                      {.leading = icon(), .leftInset = kIndent, .onTap = tap});
        break;
    case SearchDeviceRow::recent: {
        // A recent row must have its connection set, as connectionRow() does. The pointer is
        // captured by value, so the entry stays alive for a later delete.
        const std::shared_ptr<ConnectionData> entry = row.connection;
        QLabel* label = entry->isLocal ? longLabel(row.text) : deviceLabel(row.text, row.address);
        item = new SearchDropdownItem(label, {.leading = icon(),
                                              .leftInset = kIndent,
                                              .onTap = tap,
                                              .onDelete = [self, entry] {
                                                  if (self)
                                                      spawnGuarded(self->deleteRecent(entry));
                                              }});
        break;
    }
    case SearchDeviceRow::direct:
        item = new SearchDropdownItem(longLabel(row.text), {.leading = icon(), .leftInset = kIndent, .onTap = tap});
        break;
    case SearchDeviceRow::hint: {
        auto* info = new QLabel();
        info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
        item = new SearchDropdownItem(plainLabel(row.text), {.leading = info});
        break;
    }
    case SearchDeviceRow::spinner:
        item = new SearchDropdownItem(new Spinner(16), {.height = 30});
        break;
    case SearchDeviceRow::divider: {
        auto* line = new QWidget();
        line->setFixedHeight(1);
        line->setStyleSheet("background: " + WidgetSpec::dividerColor().name() + ";");
        item = new SearchDropdownItem(line, {.leftInset = 0, .height = 5});
        break;
    }
    case SearchDeviceRow::directConnect: {
        QLabel* label = plainLabel(row.text);
        label->setStyleSheet("color: " + WidgetSpec::primaryColor().name() + ";");
        item = new SearchDropdownItem(label, {.onTap = tap});
        break;
    }
    }
    item->setObjectName(QStringLiteral("searchRow"));
    return item;
}

void SearchDeviceDropDown::choose(const SearchDeviceRow& row)
{
    // A device row must carry deviceInfo, which is dereferenced here. A callback that was not
    // given makes the choice do nothing, and headings, hints and other passive rows end in the
    // default branch.
    switch (row.kind) {
    case SearchDeviceRow::device:
        if (m_onSearchDevice)
            spawnGuarded(m_onSearchDevice(*row.deviceInfo));
        break;
    case SearchDeviceRow::recent:
    case SearchDeviceRow::direct:
        if (m_options.onSearchRecent)
            spawnGuarded(m_options.onSearchRecent(row.connection));
        break;
    case SearchDeviceRow::directConnect:
        if (m_options.onDirectConnect)
            m_options.onDirectConnect(m_dropdown->text());
        break;
    default:
        break;
    }
}

QCoro::Task<> SearchDeviceDropDown::deleteRecent(std::shared_ptr<ConnectionData> entry)
{
    const QPointer<SearchDeviceDropDown> self(this);
    auto asking = UtilWidgets::msgBox(this, QStringLiteral("Are you sure you want to delete the selected item?"),
                                      {.title = QStringLiteral("Confirmation"), .yesno = true});
    // The widget is tested after the question and again after the delete, since it can vanish
    // during either wait.
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    auto deleting = m_services.connectionDb.deleteRecentConnection(*entry);
    co_await std::move(deleting);
    if (!self)
        co_return;
    // The list is read again from the database instead of removing the entry from m_state.recent.
    auto loading = loadRecentItems();
    co_await std::move(loading);
}
