#pragma once

#include <functional>
#include <map>

// Lets the owner of a sequence of requests end the one in flight: a request started with it in
// its options is aborted when it is cancelled, and one started after that is aborted at once.
class RequestCancel {
public:
    using Abort = std::function<void()>;

    void cancel();
    bool cancelled() const { return m_cancelled; }

    // For the transport: the request's abort, until it is forgotten.
    int watch(Abort abort);
    void forget(int id) { m_aborts.erase(id); }

private:
    bool m_cancelled = false;
    int m_nextId = 0;
    std::map<int, Abort> m_aborts;
};
