#include "plink_relay.h"

#include <array>
#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "fd_io.h"

namespace {

// A prompt is a partial line; it is complete once stock plink stays quiet this long.
constexpr auto promptQuiet = std::chrono::milliseconds(50);
// Input is read only while this much waits for stock plink, so a stalled plink cannot make us grow.
constexpr size_t maxPendingInput = 64 * 1024;
constexpr size_t chunk = 16 * 1024;

// Reads what is there; an empty result with false means end of stream or failure.
bool readSome(int fd, std::string& out)
{
    std::array<char, chunk> buffer;
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            out.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        out.clear();
        return n < 0 && errno == EAGAIN;
    }
}

} // namespace

void applySizeCommand(StockPlink* plink, int columns, int rows)
{
    if (plink)
        plink->resize(columns, rows);
    // No line end: anything after the notice would reach the client's terminal.
    writeError("COMMAND NOTIFY:reset terminal size to(" + std::to_string(columns) + "," + std::to_string(rows) + ")");
}

PlinkRelay::PlinkRelay(StockPlink& plink, bool announcePrompts)
    : m_plink(plink)
    , m_announcePrompts(announcePrompts)
    , m_filter([this](int columns, int rows) { applySizeCommand(&m_plink, columns, rows); })
{
}

void PlinkRelay::queueInput(std::string_view bytes)
{
    m_pendingInput += bytes;
}

int PlinkRelay::run()
{
    while (m_plink.out() >= 0 || m_plink.err() >= 0) {
        std::array<pollfd, 4> fds{};
        nfds_t count = 0;
        auto add = [&](int fd, short events) {
            if (fd >= 0)
                fds[count++] = pollfd{fd, events, 0};
        };
        add(m_inputOpen && m_pendingInput.size() < maxPendingInput ? STDIN_FILENO : -1, POLLIN);
        add(m_plink.master(), static_cast<short>(POLLIN | (m_pendingInput.empty() ? 0 : POLLOUT)));
        add(m_plink.out(), POLLIN);
        add(m_plink.err(), POLLIN);

        int timeout = -1;
        if (!m_heldErrors.empty()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_heldSince + promptQuiet - Clock::now());
            timeout = static_cast<int>(std::max<long>(0, left.count()));
        }
        int ready = ::poll(fds.data(), count, timeout);
        if (ready < 0 && errno != EINTR)
            break;
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (!fds[i].revents)
                continue;
            int fd = fds[i].fd;
            if (fd == STDIN_FILENO)
                readInput();
            else if (fd == m_plink.master()) {
                if (fds[i].revents & POLLOUT)
                    writeInput();
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    readTerminal();
            } else if (fd == m_plink.out())
                readOutput();
            else if (fd == m_plink.err())
                readErrors();
        }
        if (!m_heldErrors.empty() && Clock::now() - m_heldSince >= promptQuiet)
            flushHeldErrors();
    }
    flushHeldErrors();
    m_plink.closeMaster();
    return m_plink.wait();
}

void PlinkRelay::readInput()
{
    std::string bytes;
    if (!readSome(STDIN_FILENO, bytes)) {
        // Our input ended: hang up stock plink's terminal once what was typed has reached it.
        m_inputOpen = false;
        if (m_pendingInput.empty())
            m_plink.hangUp();
        return;
    }
    m_pendingInput += m_filter.feed(bytes);
}

void PlinkRelay::writeInput()
{
    ssize_t n = ::write(m_plink.master(), m_pendingInput.data(), m_pendingInput.size());
    if (n > 0)
        m_pendingInput.erase(0, static_cast<size_t>(n));
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
        m_pendingInput.clear();
    if (!m_inputOpen && m_pendingInput.empty())
        m_plink.hangUp();
}

void PlinkRelay::readTerminal()
{
    // The terminal's own echo: answers typed at stock plink's console questions, and Telnet's
    // local echo. Secret prompts turn echo off, so passwords never come back here.
    std::string bytes;
    if (readSome(m_plink.master(), bytes))
        forward(STDOUT_FILENO, bytes);
    else
        m_plink.closeMaster(); // EIO: stock plink has closed its side
}

void PlinkRelay::readOutput()
{
    std::string bytes;
    if (readSome(m_plink.out(), bytes))
        forward(STDOUT_FILENO, bytes);
    else
        m_plink.closeOut();
}

void PlinkRelay::readErrors()
{
    std::string bytes;
    if (!readSome(m_plink.err(), bytes)) {
        m_plink.closeErr();
        return;
    }
    m_heldErrors += bytes;
    // Whole lines go out at once; only a trailing partial line may be a prompt.
    auto end = m_heldErrors.rfind('\n');
    if (end != std::string::npos) {
        forward(STDERR_FILENO, std::string_view(m_heldErrors).substr(0, end + 1));
        m_heldErrors.erase(0, end + 1);
    }
    m_heldSince = Clock::now();
}

void PlinkRelay::flushHeldErrors()
{
    if (m_heldErrors.empty())
        return;
    // Stock plink turns echo off before it writes a password or pass-phrase prompt.
    if (m_announcePrompts && m_plink.readsSecretLine())
        m_heldErrors.insert(0, "NOTIFY PASSWORD:");
    forward(STDERR_FILENO, m_heldErrors);
    m_heldErrors.clear();
}

void PlinkRelay::forward(int fd, std::string_view bytes)
{
    // Nobody reads us any more: end the session rather than run on unseen.
    if (!writeAll(fd, bytes))
        m_plink.kill();
}
