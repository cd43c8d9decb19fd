#pragma once

// One scroll bar of the compare views as the controller moves it, in the bar's own units. The
// views attach a client while they show the bar and detach it before they go; without a client
// the controller's scrolling calls do nothing.
class CompareScrollController {
public:
    class Client {
    public:
        virtual ~Client() = default;
        virtual double maxScrollExtent() const = 0;
        virtual void jumpTo(double offset) = 0;
    };

    bool hasClients() const { return m_client != nullptr; }
    // 0 without a client.
    double maxScrollExtent() const;
    void jumpTo(double offset);

    void attach(Client* client) { m_client = client; }
    void detach(Client* client);

private:
    Client* m_client = nullptr;
};
