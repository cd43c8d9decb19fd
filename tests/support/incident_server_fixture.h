#pragma once

#include "tests/support/hubdeck_device_data.h"
#include "tests/support/hubdeck_incidents.h"
#include "tests/support/server_data_fixture.h"

// The server data fixture with the incidents and the device data of the users' work as well;
// the client's scope is tenant T1, domain D1.
class IncidentServerFixture : public ServerDataFixture {
protected:
    void SetUp() override;

    // The exception of a data service that must fail.
    template <typename T>
    static WebExeption failure(QCoro::Task<T>&& task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const WebExeption& error) {
            return error;
        }
        ADD_FAILURE() << "no exception";
        return WebExeption({}, {}, nullptr);
    }
    // The body of the one request to the path.
    nlohmann::ordered_json bodyOf(const QString& path) const;

    HubdeckIncidents incidents;
    HubdeckDeviceData deviceData;
};
