#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "varnel/model/search_device_info.h"
#include "varnel/net/search_device_response.h"

class ConnectionData;
struct DomainInfo;

// One group of the recent list: a domain with its entries, or (all texts empty) the direct ones.
struct RecentItems {
    QString domainId;
    QString domainName;
    QString tenantName;
    QList<std::shared_ptr<ConnectionData>> entries;
};

// One row of the device search's list, as the widget draws it.
struct SearchDeviceRow {
    enum Kind { title, header, device, recent, direct, hint, spinner, divider, directConnect };
    Kind kind = title;
    QString text{};
    QString address{};
    int subType = -1;
    // A server device chosen from the results or the caller's list.
    std::optional<SearchDeviceInfo> deviceInfo{};
    // A recent entry or a saved direct connection.
    std::shared_ptr<ConnectionData> connection{};

    bool canBeChosen() const { return kind == device || kind == recent || kind == direct || kind == directConnect; }
};

// What the device search shows for the box's text: the results of the last search, the direct
// matches, the recent connections, and which of them apply now.
class SearchDeviceDropDownState {
public:
    struct Options {
        std::optional<QList<SearchDeviceInfo>> connectDeviceList{};
        std::optional<QString> connectItemTitle{};
        QString tenantId{};
        QString domainId{};
        int maxItemPerDomain = 6;
        bool directConnect = false;
    };
    using DomainLookup = std::function<std::shared_ptr<const DomainInfo>(const QString& domainId)>;

    SearchDeviceDropDownState(Options options, DomainLookup lookup);

    static constexpr qsizetype kMinSearchLength = 3;
    static const QString kHint;

    bool isForIncident() const { return !m_options.domainId.isEmpty(); }
    const Options& options() const { return m_options; }

    // Every change of the box's text.
    void onSearchBoxInput(const QString& text);
    void clearSearchResult();

    QList<SearchDeviceRow> buildSearchBoxItems(const QString& text) const;
    static QList<RecentItems> getRecentItemList(const QList<std::shared_ptr<ConnectionData>>& recent);

    QList<SearchDeviceResult> results;
    QList<std::shared_ptr<ConnectionData>> directMatches;
    QList<std::shared_ptr<ConnectionData>> recent;
    bool searching = false;
    bool showResults = false;

private:
    void buildRcentItems(QList<SearchDeviceRow>& rows) const;
    void buildSearchResult(QList<SearchDeviceRow>& rows) const;
    void appendDirectConnect(QList<SearchDeviceRow>& rows) const;
    static SearchDeviceRow deviceRow(const SearchDeviceInfo& device);
    static SearchDeviceRow connectionRow(SearchDeviceRow::Kind kind, const std::shared_ptr<ConnectionData>& entry);

    Options m_options;
    DomainLookup m_lookup;
    QString m_lastText;
};
