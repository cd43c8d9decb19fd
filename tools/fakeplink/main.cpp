// fakeplink: stands in for our plink in tests. It appends its arguments, tab-separated, as one line
// to the file VARNEL_FAKE_PLINK_ARGS names, then runs the script in VARNEL_FAKE_PLINK_SCRIPT.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "fake_plink_script.h"

namespace {

// Repeats the write until all bytes are out, since one call may take only part of them. Ends the
// whole process with 4 when the output fails.
void writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::exit(4);
        done += static_cast<size_t>(n);
    }
}

// False at the end of the input.
bool readInput(std::string& into)
{
    // One successful read per call, handed over as soon as some bytes have come. They are
    // appended, so a caller can find a text that was split over two reads.
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }
}

void recordArguments(int argc, char** argv)
{
    const char* path = std::getenv("VARNEL_FAKE_PLINK_ARGS");
    if (!path)
        return;
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? "\t" : "") + std::string(argv[i]);
    // The temporary stream is closed at the end of this statement, so the line is written out
    // before the first step runs.
    std::ofstream(path, std::ios::app) << line << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the parse, so a run with a bad script still leaves its arguments.
    recordArguments(argc, argv);
    const char* script = std::getenv("VARNEL_FAKE_PLINK_SCRIPT");
    std::vector<FakePlinkStep> steps;
    // An unset variable counts as an empty script, which ends with 0.
    std::string error = parseFakePlinkScript(script ? script : "", steps);
    if (!error.empty()) {
        writeAll(STDERR_FILENO, "fakeplink: " + error + "\n");
        return 2;
    }

    std::string input; // read and not yet matched by an expect
    for (const FakePlinkStep& step : steps) {
        if (step.verb == "out") {
            writeAll(STDOUT_FILENO, step.text);
        } else if (step.verb == "err") {
            writeAll(STDERR_FILENO, step.text);
        } else if (step.verb == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(step.number));
        } else if (step.verb == "expect") {
            size_t at;
            // The search comes before the read, because an earlier expect may have left the text
            // in input already; reading first could wait for bytes that never come.
            while ((at = input.find(step.text)) == std::string::npos) {
                if (!readInput(input))
                    return 3;
            }
            // What follows the match is kept: with "login: abc" and an expect of "login: ", "abc"
            // is left for the next expect or relay.
            input.erase(0, at + step.text.size());
        } else if (step.verb == "relay") {
            // Bytes left over from an expect go out first, so the copy keeps its order.
            writeAll(STDOUT_FILENO, input);
            input.clear();
            while (readInput(input)) {
                writeAll(STDOUT_FILENO, input);
                input.clear();
            }
        } else if (step.verb == "hang") {
            // pause returns after a signal handler has run, so the loop goes back to waiting.
            for (;;)
                ::pause();
        } else if (step.verb == "exit") {
            return step.number;
        }
    }
    return 0;
}
