#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QString>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/test_services.h"
#include "varnel/net/web_client.h"

// A manager's server: a Hubdeck test server over HTTP and a client of the test's own, logged in
// (its token set) and writing to a log the test reads.
class MgrServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the user's settings file with these lines and reloads the settings.
    void writeUserSettings(const QString& lines);
    // The header's value in the only request made to the path.
    QByteArray headerOf(const QString& path, const QByteArray& name) const;

    template <typename T>
    static T run(QCoro::Task<T>&& task)
    {
        return awaitTask(std::move(task));
    }

    TestServices core;
    CapturedLog log;
    std::unique_ptr<HubdeckServer> server;
    std::unique_ptr<WebClient> web;
};
