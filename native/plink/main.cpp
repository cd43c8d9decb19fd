// The client's plink: its command line and prompt markers over Debian's stock plink.
#include <csignal>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "fd_io.h"
#include "plink_options.h"
#include "plink_relay.h"
#include "size_command.h"
#include "stock_plink.h"

namespace {

// Shared with the signal handler, hence the type; 0 means that there is no child to kill.
volatile sig_atomic_t g_child = 0;

// Once the child runs, only it is killed: its streams then close, and the relay loop ends and
// collects the exit code. Before that, the process simply exits. Both calls are allowed in a
// signal handler.
void onStopSignal(int)
{
    if (g_child > 0)
        ::kill(g_child, SIGKILL);
    else
        ::_exit(1);
}

void installSignals()
{
    // The flags stay zero, so a blocking call interrupted by a handler fails with EINTR, which the
    // read and poll loops have to tolerate.
    struct sigaction stop{};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &stop, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

[[noreturn]] void fatal(const std::string& reason)
{
    writeError("FATAL ERROR: " + reason + "\n");
    ::_exit(1);
}

// Stock plink would quietly take the local account name; the client expects to be asked. The
// answer is one line; input after it is kept for the session, size commands are applied.
std::string askUserName(PlinkOptions& options, std::string& rest)
{
    // Stock plink is not running yet, so a new size is stored in the options for its start, and
    // the null pointer means that only the notice is sent.
    SizeCommandFilter filter([&](int columns, int rows) {
        options.columns = columns;
        options.rows = rows;
        applySizeCommand(nullptr, columns, rows);
    });
    constexpr size_t maxName = 1024;
    std::string name;
    for (;;) {
        writeError("NOTIFY USERNAME:login as: ");
        for (;;) {
            char buffer[4096];
            ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(1);
            rest += filter.feed(std::string_view(buffer, static_cast<size_t>(n)));
            auto end = rest.find('\n');
            std::string_view typed = std::string_view(rest).substr(0, end);
            for (char c : typed) {
                // Erasing is done by hand and works across reads, since name outlives each buffer.
                if (c == '\x7f' || c == '\b') {
                    if (!name.empty())
                        name.pop_back();
                } else if (c != '\r' && name.size() < maxName) {
                    name += c;
                }
            }
            // Drops what went into the name along with its line end: "bob\nls\n" leaves "ls\n" for
            // the session.
            rest.erase(0, end == std::string::npos ? rest.size() : end + 1);
            if (end != std::string::npos)
                break;
        }
        if (!name.empty())
            return name;
    }
}

} // namespace

int main(int argc, char** argv)
{
    installSignals();
    PlinkOptionsResult parsed = parsePlinkOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty())
        fatal(parsed.error);
    PlinkOptions options = parsed.options;

    std::string earlyInput;
    if (!options.telnet && (!options.user || options.user->empty()))
        options.user = askUserName(options, earlyInput);

    StockPlink plink;
    std::string error = plink.start(stockPlinkArguments(options), options.columns, options.rows);
    if (!error.empty())
        fatal(error);
    // From here on a stop signal goes to the child instead of ending this process.
    g_child = plink.pid();

    PlinkRelay relay(plink, !options.telnet);
    // Queued before the loop starts, so it reaches stock plink ahead of newly read input.
    relay.queueInput(earlyInput);
    int code = relay.run();
    // run() has already waited for the child, so its pid may be reused and must no longer be
    // signalled.
    g_child = 0;
    return code;
}
