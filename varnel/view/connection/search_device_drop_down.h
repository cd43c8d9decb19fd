#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/connection/search_device_drop_down_state.h"
#include "varnel/widget/cv/search_dropdown.h"

class ConnectionDb;
class DeviceIconMgr;
class LoginStatus;
class SearchDropdownModel;
class TenantDomainMgr;
class WebClient;

// The named parameters of the device search; without onDirectConnect there is no "Direct Connect".
struct SearchDeviceDropDownOptions {
    std::optional<QList<SearchDeviceInfo>> connectDeviceList{};
    std::optional<QString> connectItemTitle{};
    QString domainId{};
    std::optional<int> listWidth{};
    int maxItemPerDomain = 6;
    std::function<void(const QString& text)> onDirectConnect{};
    std::function<QCoro::Task<>(std::shared_ptr<ConnectionData>)> onSearchRecent{};
    QString placeholder = QStringLiteral("Type Device Name or IP Address...");
    QString tenantId{};
};

// The search box by which the user picks a device: the server's inventory and the saved direct
// connections as the user types, the recent connections (or the caller's devices) while it is
// empty. It reports the choice and leaves what follows to the caller.
class SearchDeviceDropDown : public QWidget {
public:
    struct Services {
        ConnectionDb& connectionDb;
        TenantDomainMgr& domains;
        WebClient& web;
        LoginStatus& loginStatus;
        DeviceIconMgr& deviceIconMgr;
    };
    using Options = SearchDeviceDropDownOptions;
    using OnSearchDevice = std::function<QCoro::Task<>(SearchDeviceInfo)>;

    SearchDeviceDropDown(Services services, int tooltipLength, OnSearchDevice onSearchDevice, Options options = {},
                         QWidget* parent = nullptr);


    SearchDropdown* dropdown() const { return m_dropdown; }
    const SearchDeviceDropDownState& state() const { return m_state; }
    // What the list shows for the box's text now.
    QList<SearchDeviceRow> rows();

    // Runs what choosing the row does; the recent row's delete asks first.
    void choose(const SearchDeviceRow& row);
    QCoro::Task<> deleteRecent(std::shared_ptr<ConnectionData> entry);
    QCoro::Task<> loadRecentItems();

private:
    QWidget* buildList();
    QWidget* rowWidget(const SearchDeviceRow& row);
    QCoro::Task<SearchDropdown::Results> onSearchBoxInputEnd();
    QCoro::Task<SearchDropdown::Results> search(QString text);

    Services m_services;
    int m_tooltipLength;
    OnSearchDevice m_onSearchDevice;
    Options m_options;
    SearchDeviceDropDownState m_state;
    SearchDropdownModel* m_model;
    SearchDropdown* m_dropdown;
};
