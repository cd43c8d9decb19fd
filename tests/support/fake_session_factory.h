#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "varnel/mgr/session_factory.h"

class FakeSession;

// Makes fake sessions and keeps the arguments it was given.
class FakeSessionFactory : public SessionFactory {
public:
    std::unique_ptr<PuttyTerminal> makeSession(SessionServices services, std::shared_ptr<ConnectionData> data,
                                               bool preferKnownHostkeys, int secondsTimeout) override;

    QStringList journal;
    // Every session made, in order; they die with their tabs.
    std::vector<FakeSession*> sessions;
    bool preferKnownHostkeys = false;
    int secondsTimeout = 0;
    // When set, the sessions are made by it instead (real ones over plink, say).
    SessionFactory* real = nullptr;
};
