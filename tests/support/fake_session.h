#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "varnel/putty/putty_terminal.h"

// A session that starts no plink: it notes in the journal what is done with it, after its
// connection's name ("R1 use CrlfFixupAddon", "R1 disconnect", "R1 reconnect", "R1 release"),
// and is live while the test says so. The journal outlives the session.
class FakeSession : public PuttyTerminal {
public:
    FakeSession(SessionServices services, std::shared_ptr<ConnectionData> data, QStringList& journal);

    void use(std::unique_ptr<PuttyTerminalAddon> addon) override;
    // Shown in a tab, it still starts no plink.
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<> disconnect() override;
    QCoro::Task<bool> reconnect(std::shared_ptr<ConnectionData> connectionData) override;
    void release() override;
    bool isConnected() const override { return live; }

    // The class names of the add-ons, in chain order.
    QStringList addons() const;

    bool live = false;
    std::shared_ptr<ConnectionData> reconnectedWith;
    // Texts pasted into the session's terminal.
    QStringList pasted;

private:
    void note(const QString& call);

    QStringList& m_journal;
    QString m_name;
};
