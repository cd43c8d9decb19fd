#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/test_services.h"
#include "varnel/net/web_client.h"

// A Hubdeck test server over HTTP that serves its data (two tenants at first), and a client of
// its own as after a login: the user's token set and the server's public key not yet fetched.
class ServerDataFixture : public ::testing::Test {
protected:
    static constexpr const char* kToken = "token-of-user-1";

    void SetUp() override;
    void TearDown() override;

    template <typename T>
    static T run(QCoro::Task<T>&& task)
    {
        return awaitTask(std::move(task));
    }
    static void run(QCoro::Task<>&& task) { awaitTask(std::move(task)); }

    // "METHOD /path" of every request after the public key's, in order.
    QStringList calls() const;
    // "tenant/domain" that a request carried.
    static QString scopeOf(const HubdeckRequest& request);
    // The one request to the path (a test failure when there is not exactly one).
    HubdeckRequest only(const QString& path) const;

    TestServices core;
    HubdeckData data = HubdeckData::twoTenants();
    std::unique_ptr<HubdeckServer> server;
    std::unique_ptr<WebClient> web;
};
