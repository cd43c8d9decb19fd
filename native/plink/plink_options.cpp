/*
 * Turns the client's command line into a PlinkOptions and that into the argument list for stock
 * plink. Parsing stops at the first problem and reports it in the result's error text, so the
 * options are meant for use only when that is empty. The second step emits just the settings that
 * were given or apply to the chosen protocol.
 */
#include "plink_options.h"

#include <charconv>

namespace {

std::optional<int> parseNumber(const std::string& text, int low, int high)
{
    // The whole text has to be a number in range: "22x" stops before the end, "" and "+22" do not
    // parse, and an overflowing value sets the error code.
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

PlinkOptionsResult parsePlinkOptions(const std::vector<std::string>& args)
{
    PlinkOptionsResult result;
    PlinkOptions& o = result.options;
    bool haveHost = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves i past it, so the main loop never sees it as an option
        // or host, even if it begins with "-".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = "option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](int& out, int low, int high) {
            std::string text;
            if (!value(text))
                return false;
            auto n = parseNumber(text, low, high);
            if (!n) {
                result.error = "invalid value for " + arg + ": " + text;
                return false;
            }
            out = *n;
            return true;
        };

        bool ok = true;
        if (arg == "-ssh") {
            o.telnet = false;
        } else if (arg == "-telnet") {
            o.telnet = true;
        } else if (arg == "-load") {
            ok = value(o.sessionName);
        } else if (arg == "-l") {
            // An empty name is accepted here and still sets the optional; main() then asks for one
            // unless Telnet is used.
            std::string user;
            ok = value(user);
            o.user = user;
        } else if (arg == "-P") {
            ok = number(o.port, 1, 65535);
        } else if (arg == "-i") {
            ok = value(o.keyFile);
        } else if (arg == "-W") {
            ok = number(o.columns, 1, 9999);
        } else if (arg == "-H") {
            ok = number(o.rows, 1, 9999);
        } else if (arg == "-prefer-known-hostkeys") {
            o.preferKnownHostkeys = true;
        } else if (!arg.empty() && arg[0] == '-') {
            // Also a host that begins with "-": it came from what someone typed and must not
            // become an option of stock plink.
            result.error = haveHost ? "unknown option " + arg : "unknown option or bad host name " + arg;
            ok = false;
        } else if (haveHost) {
            result.error = "unexpected argument " + arg;
            ok = false;
        } else if (arg.empty()) {
            result.error = "empty host name";
            ok = false;
        } else {
            o.host = arg;
            haveHost = true;
        }
        if (!ok)
            return result;
    }
    if (!haveHost)
        result.error = "no host name given";
    return result;
}

std::vector<std::string> stockPlinkArguments(const PlinkOptions& o)
{
    // -prefer-known-hostkeys is stock plink's default already; -W/-H become the pty's size.
    std::vector<std::string> args{o.telnet ? "-telnet" : "-ssh"};
    // An unset value is left out together with its flag, so stock plink falls back to its own
    // default or the loaded session.
    if (!o.sessionName.empty())
        args.insert(args.end(), {"-load", o.sessionName});
    if (o.user && !o.user->empty())
        args.insert(args.end(), {"-l", *o.user});
    if (o.port > 0)
        args.insert(args.end(), {"-P", std::to_string(o.port)});
    if (!o.telnet && !o.keyFile.empty())
        args.insert(args.end(), {"-i", o.keyFile});
    // Skips the SSH "press Return to begin session" pause, which would otherwise wait for input.
    if (!o.telnet)
        args.push_back("-no-antispoof");
    // The host goes last, after the options; the parser has refused empty names and those
    // beginning with "-".
    args.push_back(o.host);
    return args;
}
