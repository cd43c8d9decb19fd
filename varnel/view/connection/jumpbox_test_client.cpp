/*
 * Adapts PuttyClient to the JumpboxTestClient interface, so that the test can drive a real session
 * or a substitute through the same calls. The factory keeps the session services and makes a new
 * client for each call, moving the caller's callbacks into it.
 */
#include "varnel/view/connection/jumpbox_test_client.h"

#include "varnel/util/guarded_task.h"

namespace {

class PuttyTestClient : public JumpboxTestClient {
public:
    PuttyTestClient(SessionServices services, ConnProtocol protocol, Callbacks callbacks)
        : m_client(services, protocol, std::move(callbacks.onConnected), std::move(callbacks.onDisConnected),
                   std::move(callbacks.onError), std::move(callbacks.onMessage))
    {
    }

    void connect(const PuttyConnOption& option) override
    {
        // The connect task is spawned, since this method is not a coroutine and its caller does
        // not wait for the outcome.
        spawnGuarded(m_client.connect(option.host, option.privateKeyText, option.password, option.port, option.user));
    }
    void send(const QString& text) override { m_client.send(text); }
    QCoro::Task<bool> disconnect() override { return m_client.disconnect(); }

private:
    PuttyClient m_client;
};

} // namespace

JumpboxTestClient::Factory JumpboxTestClient::puttyFactory(SessionServices services)
{
    return [services](ConnProtocol protocol, Callbacks callbacks) -> std::unique_ptr<JumpboxTestClient> {
        return std::make_unique<PuttyTestClient>(services, protocol, std::move(callbacks));
    };
}
