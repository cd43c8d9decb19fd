/*
 * Decides which rows the device search lists, without any widget or network access. The owner
 * reports each text through onSearchBoxInput(), fills results, directMatches and recent, sets the
 * two flags, and then asks buildSearchBoxItems() for the rows. That call changes nothing, so what
 * it returns depends on the text, the options and those public fields. A non-empty domainId in the
 * options switches to a narrower result list with devices alone.
 */
#include "varnel/view/connection/search_device_drop_down_state.h"

#include <algorithm>

#include "varnel/model/connection_data.h"
#include "varnel/model/tenant_info.h"

const QString SearchDeviceDropDownState::kHint = QStringLiteral("Enter more than 3 characters to start searching.");

SearchDeviceDropDownState::SearchDeviceDropDownState(Options options, DomainLookup lookup)
    : m_options(std::move(options))
    , m_lookup(std::move(lookup))
{
}

void SearchDeviceDropDownState::onSearchBoxInput(const QString& text)
{
    // The widget calls this each time it builds rows, so an unchanged text must not hide results
    // that have just arrived.
    if (text == m_lastText)
        return;
    showResults = false;
    // From "core" to "cor" the old results are hidden but kept; at "co" they are dropped, since no
    // search will replace them.
    if (text.size() < kMinSearchLength)
        clearSearchResult();
    m_lastText = text;
}

void SearchDeviceDropDownState::clearSearchResult()
{
    results.clear();
    directMatches.clear();
}

QList<SearchDeviceRow> SearchDeviceDropDownState::buildSearchBoxItems(const QString& text) const
{
    QList<SearchDeviceRow> rows;
    // The order matters: finished results win over everything else. Then one or two characters
    // give the hint, and longer text gives a spinner while searching or no rows at all. An empty
    // box lists the caller's devices if a title was given, otherwise the recent connections.
    if (showResults) {
        buildSearchResult(rows);
    } else if (!text.isEmpty() && text.size() < kMinSearchLength) {
        rows.append(SearchDeviceRow{.kind = SearchDeviceRow::hint, .text = kHint});
    } else if (!text.isEmpty()) {
        if (searching)
            rows.append(SearchDeviceRow{.kind = SearchDeviceRow::spinner});
    } else if (m_options.connectItemTitle) {
        rows.append(SearchDeviceRow{.kind = SearchDeviceRow::title, .text = *m_options.connectItemTitle});
        for (const SearchDeviceInfo& device : m_options.connectDeviceList.value_or(QList<SearchDeviceInfo>()))
            rows.append(deviceRow(device));
    } else {
        buildRcentItems(rows);
    }
    return rows;
}

QList<RecentItems> SearchDeviceDropDownState::getRecentItemList(const QList<std::shared_ptr<ConnectionData>>& recent)
{
    QList<RecentItems> groups;
    RecentItems direct;
    for (const auto& entry : recent) {
        if (entry->isLocal) {
            direct.entries.append(entry);
            continue;
        }
        // A server entry without a domain id or name cannot be put under a heading and is left
        // out.
        if (entry->domainId.isEmpty() || entry->domainName.isEmpty())
            continue;
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&entry](const RecentItems& group) { return group.domainId == entry->domainId; });
        if (found == groups.end()) {
            groups.append({entry->domainId, entry->domainName, entry->tenantName, {}});
            // append() may move the list's storage and invalidate found, so it is set again to the
            // new last group.
            found = groups.end() - 1;
        }
        found->entries.append(entry);
    }
    // The direct group comes last and is added even when empty; buildRcentItems() skips it then.
    // Entries A (domain 1), L (local), B (domain 2), C (domain 1) give the groups A and C, then B,
    // then L.
    groups.append(direct);
    return groups;
}

void SearchDeviceDropDownState::buildRcentItems(QList<SearchDeviceRow>& rows) const
{
    rows.append(SearchDeviceRow{.kind = SearchDeviceRow::title, .text = QStringLiteral("Recent Items")});
    for (const RecentItems& group : getRecentItemList(recent)) {
        if (group.entries.isEmpty())
            continue;
        const bool named = !group.domainName.isEmpty() && !group.tenantName.isEmpty();
        rows.append(SearchDeviceRow{.kind = SearchDeviceRow::header,
                     .text = named ? "Domain:" + group.tenantName + "/" + group.domainName
                                   : QStringLiteral("Direct Connection")});
        for (const auto& entry : group.entries)
            rows.append(connectionRow(SearchDeviceRow::recent, entry));
    }
    appendDirectConnect(rows);
}

void SearchDeviceDropDownState::buildSearchResult(QList<SearchDeviceRow>& rows) const
{
    const int limit = m_options.maxItemPerDomain;
    // The same limit caps the domains and the devices in each: with the default of 6, at most 36
    // device rows appear.
    for (const SearchDeviceResult& group : results.mid(0, limit)) {
        if (!isForIncident()) {
            // A missing lookup or an unknown domain leaves "Domain: /" as the heading.
            const auto domain = m_lookup ? m_lookup(group.domainId) : nullptr;
            rows.append(SearchDeviceRow{.kind = SearchDeviceRow::header,
                         .text = "Domain: " + (domain ? domain->tenantName + "/" + domain->name : QStringLiteral("/"))});
        }
        for (const SearchDeviceInfo& device : group.devices.mid(0, limit)) {
            SearchDeviceRow row = deviceRow(device);
            // The group's domain is written into the row's own copy of the device, so the caller's
            // callback learns where the device belongs. deviceRow() has set deviceInfo, which
            // makes the access valid.
            row.deviceInfo->domainId = group.domainId;
            rows.append(row);
        }
    }
    if (isForIncident())
        return;
    if (!directMatches.isEmpty()) {
        rows.append(SearchDeviceRow{.kind = SearchDeviceRow::header, .text = QStringLiteral("Direct Connection")});
        for (const auto& match : directMatches)
            rows.append(connectionRow(SearchDeviceRow::direct, match));
    }
    appendDirectConnect(rows);
}

void SearchDeviceDropDownState::appendDirectConnect(QList<SearchDeviceRow>& rows) const
{
    if (!m_options.directConnect)
        return;
    rows.append(SearchDeviceRow{.kind = SearchDeviceRow::divider});
    rows.append(SearchDeviceRow{.kind = SearchDeviceRow::directConnect, .text = QStringLiteral("Direct Connect")});
}

SearchDeviceRow SearchDeviceDropDownState::deviceRow(const SearchDeviceInfo& device)
{
    return {.kind = SearchDeviceRow::device,
            .text = device.name,
            .address = device.ip,
            .subType = device.subType,
            .deviceInfo = device};
}

SearchDeviceRow SearchDeviceDropDownState::connectionRow(SearchDeviceRow::Kind kind,
                                                         const std::shared_ptr<ConnectionData>& entry)
{
    // A local entry keeps the defaults, an empty address and a subType of -1, and shows its own
    // name. A server entry is described by its device settings instead.
    SearchDeviceRow row{.kind = kind, .text = entry->name, .connection = entry};
    if (!entry->isLocal) {
        row.text = entry->stDeviceSetting.hostname;
        row.address = entry->stDeviceSetting.manageIp;
        row.subType = entry->subType;
    }
    return row;
}
