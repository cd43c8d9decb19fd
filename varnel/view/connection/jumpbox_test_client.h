#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/putty/putty_client.h"

// The session client as the jumpbox test drives it: a PuttyClient in the program, a scripted
// one in the tester's own tests.
class JumpboxTestClient {
public:
    struct Callbacks {
        PuttyClient::ConnectedCallback onConnected;
        PuttyClient::DisconnectedCallback onDisConnected;
        PuttyClient::ErrorCallback onError;
        PuttyClient::MessageCallback onMessage;
    };
    using Factory = std::function<std::unique_ptr<JumpboxTestClient>(ConnProtocol protocol, Callbacks callbacks)>;

    virtual ~JumpboxTestClient() = default;

    // Starts connecting; the outcome arrives through the callbacks.
    virtual void connect(const PuttyConnOption& option) = 0;
    virtual void send(const QString& text) = 0;
    // Ends the connection and the process; completes once it has gone.
    virtual QCoro::Task<bool> disconnect() = 0;

    // Session clients over plink with these services.
    static Factory puttyFactory(SessionServices services);
};
