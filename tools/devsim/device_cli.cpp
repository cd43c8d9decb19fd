/*
 * Plays a router's command line over a terminal: an optional user login, an optional challenge,
 * then a loop of prompt, line and command until the user leaves or the input ends. Commands are
 * matched word by word, and their output is made up from the configuration and a little session
 * state: privilege, page length and uptime minutes. That state lives in the object, so a command
 * such as "terminal length" affects later ones.
 */
#include "device_cli.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>
#include <vector>

#include "challenge.h"

namespace {

constexpr int maxLoginTries = 3;
constexpr long maxBigLines = 1000000;

// Accepts only a whole, non-negative decimal number. "24x" fails because parsing stops before the
// end; an empty text, "-1" and a value too large for long fail as well.
std::optional<long> number(const std::string& text)
{
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

// The terminal is kept by reference and must outlive this object; the configuration is its own
// copy.
DeviceCli::DeviceCli(TerminalIo& io, DevsimConfig config)
    : m_io(io)
    , m_config(std::move(config))
{
}

// False means that the login or the challenge failed; true means that the session reached the
// prompt and ended later, by command or by end of input.
bool DeviceCli::run()
{
    if (m_config.login == "userpass" && !askLogin(m_io, m_config))
        return false;
    if (!m_config.challengeKey.empty() && !answerChallenge())
        return false;
    for (;;) {
        m_io.write(prompt());
        auto line = m_io.readLine();
        if (!line || !command(*line))
            return true;
    }
}

// Splits at any run of white space, so a blank line gives no words.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool askLogin(TerminalIo& io, const DevsimConfig& config)
{
    io.write("\r\nUser Access Verification\r\n\r\nUsername: ");
    for (int attempt = 1;; ++attempt) {
        auto user = io.readLine();
        if (!user)
            return false;
        io.write("Password: ");
        auto password = io.readLine(false);
        if (!password)
            return false;
        // Checked only after both were read, so a wrong user name is not revealed before the
        // password.
        if (*user == config.user && *password == config.password)
            return true;
        // The third failure ends without another "Username: ", since no further input is read.
        if (attempt == maxLoginTries) {
            io.write("\r\n% Login invalid\r\n");
            return false;
        }
        io.write("\r\n% Login invalid\r\n\r\nUsername: ");
    }
}

bool DeviceCli::answerChallenge()
{
    Challenge challenge = makeChallenge(m_config.challengeKey);
    // An empty code is how makeChallenge reports failure; the text then holds the reason.
    if (challenge.code.empty()) {
        m_io.write("% Challenge unavailable: " + challenge.text + "\r\n");
        return false;
    }
    m_io.write("Challenge: " + challenge.text + " Response: ");
    auto answer = m_io.readLine(false);
    // In "password+code" mode the two are joined without a separator: "pw" and 434567 make
    // "pw434567". With another setting the code alone is expected.
    std::string expected = m_config.challengeResponse == "password+code" ? m_config.password + challenge.code : challenge.code;
    if (answer && *answer == expected)
        return true;
    m_io.write("% Challenge failed\r\n");
    return false;
}

// False when the session ends.
bool DeviceCli::command(const std::string& line)
{
    auto w = words(line);
    if (w.empty())
        return true;
    const std::string& verb = w[0];
    // Only the first word counts here, so "exit now" ends the session too. The commands below also
    // check the number of words, and "show version brief" is invalid input.
    if (verb == "exit" || verb == "quit" || verb == "logout")
        return false;
    if (verb == "enable" && w.size() == 1)
        enable();
    else if (verb == "disable" && w.size() == 1)
        m_privileged = false;
    else if (w.size() == 2 && verb == "show" && w[1] == "version")
        showVersion();
    else if (w.size() == 2 && verb == "show" && w[1] == "running-config")
        showRunningConfig();
    else if (w.size() == 3 && verb == "show" && w[1] == "big")
        showBig(w[2]);
    else if (w.size() == 3 && verb == "terminal" && w[1] == "length")
        setTerminalLength(w[2]);
    else if (verb == "tick" && w.size() == 1)
        ++m_uptimeMinutes;
    else if (verb == "slow" && w.size() == 1)
        slow();
    else if (verb == "challenge" && w.size() == 1 && !m_config.challengeKey.empty()) {
        // A challenge after the login, which the client must leave to the user.
        if (answerChallenge())
            m_io.write("% Challenge accepted\r\n");
    } else if (verb == "size" && w.size() == 1)
        m_io.write(std::to_string(m_io.columns()) + " " + std::to_string(m_io.rows()) + "\r\n");
    else
        m_io.write("% Invalid input detected at '^' marker.\r\n");
    return true;
}

// An already privileged session is not asked again. A wrong password leaves the session open and
// unprivileged.
void DeviceCli::enable()
{
    if (m_privileged)
        return;
    m_io.write("Password: ");
    auto password = m_io.readLine(false);
    if (password && *password == m_config.enablePassword)
        m_privileged = true;
    else
        m_io.write("% Access denied\r\n\r\n");
}

// Apart from the host name, only the minutes vary, and "tick" raises them by one, so two outputs
// can be made to differ in a single known place.
void DeviceCli::showVersion()
{
    std::string h = m_config.hostname;
    m_io.write("Simulated Router Software, Version 1.4(2)\r\n"
               "Technical Support: none, this is a test device\r\n"
               "\r\n"
               "ROM: Bootstrap program is simulated\r\n"
               "\r\n" + h + " uptime is 3 weeks, 2 days, 4 hours, " + std::to_string(m_uptimeMinutes) + " minutes\r\n"
               "System returned to ROM by power-on\r\n"
               "System image file is \"flash:devsim-router-1.4.2.bin\"\r\n"
               "\r\n"
               "Simulated router (revision 1.0) with 491520K/32768K bytes of memory.\r\n"
               "Processor board ID SIM0000001\r\n"
               "3 Gigabit Ethernet interfaces\r\n"
               "1 terminal line\r\n"
               "DRAM configuration is 64 bits wide with parity enabled.\r\n"
               "255K bytes of non-volatile configuration memory.\r\n"
               "250880K bytes of ATA System CompactFlash 0 (Read/Write)\r\n"
               "\r\n"
               "License Level: ipbase\r\n"
               "License Type: Permanent\r\n"
               "\r\n"
               "Configuration register is 0x0101\r\n");
}

void DeviceCli::showRunningConfig()
{
    std::vector<std::string> lines{"Building configuration...", "", "Current configuration : 4242 bytes", "!",
                                   "version 1.4", "hostname " + m_config.hostname, "!"};
    // Starts at 7 lines and adds 4 per interface until there are at least 148: 36 interfaces, 0 to
    // 35, make 151. The two lines after the loop bring it to 153.
    for (int i = 0; lines.size() < 148; ++i) {
        lines.push_back("interface GigabitEthernet0/" + std::to_string(i));
        lines.push_back(" description link " + std::to_string(i));
        lines.push_back(" ip address 10.0." + std::to_string(i) + ".1 255.255.255.0");
        lines.push_back("!");
    }
    lines.push_back("end");
    lines.push_back("");

    // Lines written since the last pause; a page length of 0 turns pausing off.
    int shown = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Tested before a line is written, so the pause comes only when more output follows.
        if (m_pageLength > 0 && shown == m_pageLength) {
            m_io.write(" --More-- ");
            auto key = m_io.readKey();
            // Overwrites the ten characters of " --More-- " with ten spaces and returns to the
            // line start, also when the user quits.
            m_io.write("\r          \r");
            if (!key || *key == 'q' || *key == 'Q' || *key == '\x03')
                return;
            // Space shows a page, Enter a line.
            shown = *key == '\r' || *key == '\n' ? m_pageLength - 1 : 0;
        }
        m_io.write(lines[i] + "\r\n");
        ++shown;
    }
}

// Counts above maxBigLines are cut to it without a message, and 0 prints nothing. Lines are
// gathered and written in blocks of just over 60000 characters, with the rest written after the
// loop.
void DeviceCli::showBig(const std::string& count)
{
    auto n = number(count);
    if (!n) {
        m_io.write("% Invalid input detected at '^' marker.\r\n");
        return;
    }
    std::string block;
    for (long i = 1; i <= std::min(*n, maxBigLines); ++i) {
        block += "line " + std::to_string(i) + "\r\n";
        if (block.size() > 60000) {
            m_io.write(block);
            block.clear();
        }
    }
    m_io.write(block);
}

void DeviceCli::slow()
{
    for (int i = 1; i <= 3; ++i) {
        // Pauses only between lines, so three lines have two pauses.
        if (i > 1)
            m_io.pause(600);
        m_io.write("slow line " + std::to_string(i) + "\r\n");
    }
}

void DeviceCli::setTerminalLength(const std::string& length)
{
    auto n = number(length);
    // 0 to 512 is accepted; with anything else the old page length stays.
    if (n && *n <= 512)
        m_pageLength = static_cast<int>(*n);
    else
        m_io.write("% Invalid input detected at '^' marker.\r\n");
}

std::string DeviceCli::prompt() const
{
    return m_config.hostname + (m_privileged ? "#" : ">");
}
