#include "varnel/net/request_cancel.h"

void RequestCancel::cancel()
{
    m_cancelled = true;
    // Each abort is taken out before it runs: ending one request may end others, which forget
    // themselves meanwhile.
    while (!m_aborts.empty()) {
        const Abort abort = std::move(m_aborts.begin()->second);
        m_aborts.erase(m_aborts.begin());
        abort();
    }
}

int RequestCancel::watch(Abort abort)
{
    const int id = m_nextId++;
    m_aborts.emplace(id, std::move(abort));
    return id;
}
