/*
 * Stands in for real sessions by writing calls to a journal and changing a few public fields. The
 * factory hands each session to its caller and keeps a plain pointer to it. Its sessions share one
 * journal, so a test can check the order of calls across them, and addons() filters that journal
 * by session name.
 */
#include "tests/support/fake_session.h"

#include "tests/support/fake_session_factory.h"

#include "varnel/model/connection_data.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {

QString className(const PuttyTerminalAddon& addon)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence the free below, which also takes the null
    // left by a failed demangling.
    char* name = abi::__cxa_demangle(typeid(addon).name(), nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 ? name : typeid(addon).name());
    std::free(name);
    return text;
}

// Keeps what reaches the session's paste path.
class PasteRecorder : public PuttyTerminalAddon {
public:
    explicit PasteRecorder(QStringList& pasted) : m_pasted(pasted) {}
    void onPaste(const QString& text) override { m_pasted.append(text); }

private:
    QStringList& m_pasted;
};

} // namespace

// The data must not be null: the name is read from it once and stays the journal prefix from then
// on.
FakeSession::FakeSession(SessionServices services, std::shared_ptr<ConnectionData> data, QStringList& journal)
    : PuttyTerminal(services, std::move(data), false, 1)
    , m_journal(journal)
    , m_name(connectionData()->name)
{
    // Not noted in the journal: it is the test's, not the session list's.
    PuttyTerminal::use(std::make_unique<PasteRecorder>(pasted));
}

void FakeSession::note(const QString& call)
{
    m_journal.append(m_name + ' ' + call);
}

void FakeSession::use(std::unique_ptr<PuttyTerminalAddon> addon)
{
    // Noted before the move below, which leaves the pointer empty.
    note("use " + className(*addon));
    PuttyTerminal::use(std::move(addon));
}

QCoro::Task<> FakeSession::disconnect()
{
    note(QStringLiteral("disconnect"));
    live = false;
    // As a real session reports its status.
    Q_EMIT changed();
    co_return;
}

QCoro::Task<bool> FakeSession::reconnect(std::shared_ptr<ConnectionData> connectionData)
{
    note(QStringLiteral("reconnect"));
    reconnectedWith = std::move(connectionData);
    co_return true;
}

void FakeSession::release()
{
    note(QStringLiteral("release"));
    PuttyTerminal::release();
}

QStringList FakeSession::addons() const
{
    // Two sessions of the same name share this prefix, so each would list the other's add-ons too.
    const QString prefix = m_name + " use ";
    QStringList names;
    for (const QString& call : m_journal) {
        if (call.startsWith(prefix))
            names.append(call.mid(prefix.size()));
    }
    return names;
}

std::unique_ptr<PuttyTerminal> FakeSessionFactory::makeSession(SessionServices services,
                                                               std::shared_ptr<ConnectionData> data, bool preferKnown,
                                                               int timeout)
{
    preferKnownHostkeys = preferKnown;
    secondsTimeout = timeout;
    // Sessions made this way enter neither the journal nor the list; only the two arguments above
    // are kept.
    if (real)
        return real->makeSession(services, std::move(data), preferKnown, timeout);
    auto session = std::make_unique<FakeSession>(services, std::move(data), journal);
    sessions.push_back(session.get());
    return session;
}
