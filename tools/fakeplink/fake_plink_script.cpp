/*
 * Turns script text into checked steps. Each line that is not empty is split at its first blank
 * into a verb and its text, and the verb decides whether the text is unescaped, read as a number
 * or must be empty. The first bad line ends the parse, with the steps before it already in the
 * list.
 */
#include "fake_plink_script.h"

#include <charconv>
#include <sstream>

std::string unescape(const std::string& text, bool& ok)
{
    ok = true;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end of the text stands for itself.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == '\\')
            out += '\\';
        else if (c == 'x' && i + 2 < text.size()) {
            int value = 0;
            // Both characters must be hex digits. In "\x41" i is 1 at the 'x', the digits at 2 and
            // 3 give 65, which is 'A', and i moves on to 3; "\x4g" stops one short of the end and
            // fails.
            auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            if (ec != std::errc() || end != text.data() + i + 3) {
                ok = false;
                return {};
            }
            out += static_cast<char>(value);
            i += 2;
        } else {
            ok = false;
            return {};
        }
    }
    return out;
}

std::string parseFakePlinkScript(const std::string& script, std::vector<FakePlinkStep>& steps)
{
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        auto blank = line.find(' ');
        // Further blanks stay in the text, so "out  a" writes a blank and then "a".
        FakePlinkStep step{line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)};
        bool ok = true;
        if (step.verb == "out" || step.verb == "err" || step.verb == "expect") {
            step.text = unescape(step.text, ok);
        } else if (step.verb == "sleep" || step.verb == "exit") {
            auto [end, ec] = std::from_chars(step.text.data(), step.text.data() + step.text.size(), step.number);
            // The whole text must be the number: "50ms" stops before the 'm' and fails, as does an
            // empty text.
            ok = ec == std::errc() && end == step.text.data() + step.text.size();
        } else {
            // An unknown verb ends up here too and is refused.
            ok = (step.verb == "relay" || step.verb == "hang") && step.text.empty();
        }
        if (!ok)
            return "bad step: " + line;
        steps.push_back(step);
    }
    return {};
}
