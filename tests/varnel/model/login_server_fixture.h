#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QStringList>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/test_services.h"
#include "varnel/model/login_model.h"
#include "varnel/model/login_services.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"

// A login against a Hubdeck test server and a compatibility site of its own, with services, a
// client, a login state and a log of the test's own; hand-over declarations and the application's login
// steps are recorded.
class LoginServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the Hubdeck server of the scheme (and the compatibility site listing the versions).
    void serve(HubdeckServer::Scheme scheme = HubdeckServer::Scheme::http,
               const QStringList& compatible = {QStringLiteral("8.0.0")});
    // A model for the server with the user's name and password.
    LoginModel model(const QString& userName = QStringLiteral("alice"),
                     const QString& password = QStringLiteral("s3cret pass")) const;
    // Writes one key to the user's settings file.
    void setUserSetting(const QString& section, const QString& key, const QString& value);
    QString userSettingsText() const;

    template <typename T>
    static T run(QCoro::Task<T>&& task)
    {
        return awaitTask(std::move(task));
    }

    TestServices core;
    CapturedLog log;
    std::unique_ptr<HubdeckServer> server;
    std::unique_ptr<HubdeckServer> site;
    std::unique_ptr<HubdeckLogin> hub;
    std::unique_ptr<WebClient> web;
    std::unique_ptr<LoginStatus> status;
    std::shared_ptr<LoginServices> services;
    QStringList declared;
    int appLogins = 0;
};
