#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/test_services.h"
#include "varnel/net/web_client.h"

// The lines the web log gained since this object was made.
class WebLogTail {
public:
    explicit WebLogTail(TestServices& services);
    QStringList lines() const;
    // The text of every new line after its "[LEVEL] [pid] " head.
    QStringList texts() const;

private:
    TestServices& m_services;
    qint64 m_offset;
};

// A WebClient of its own per test, over services of its own, talking to a Hubdeck test server
// (HTTPS servers have their certificate trusted for this client).
class WebFixture : public ::testing::Test {
protected:
    static constexpr const char* kToken = "token-of-the-test";

    void SetUp() override;
    void TearDown() override;

    // Starts the server of the scheme and points the client's API base at it.
    void serve(HubdeckServer::Scheme scheme);
    void trustServerCertificate();
    // A route of the test's own, outside the server's login rule.
    void openRoute(const QByteArray& method, const QString& pattern, HubdeckServer::Handler handler);
    // The client as after a login: a token the server accepts, in the headers from now on.
    void logIn();
    // Writes [net] time-outs in seconds to the user's settings and reloads them.
    void setNetTimeouts(const QString& connectSeconds, const QString& recvSeconds);

    template <typename T>
    static T run(QCoro::Task<T>&& task)
    {
        return awaitTask(std::move(task));
    }

    TestServices core;
    std::unique_ptr<HubdeckServer> server;
    std::unique_ptr<WebClient> web;
};
