/*
 * Plays a shell on a jump host without opening any connection: "ssh" and "telnet" run a DeviceCli
 * in this process, on the same TerminalIo. When the nested device returns, its closing line is
 * written and the loop prompts again. For ssh the password is checked here before the device
 * starts, while for telnet the device asks for the login itself.
 */
#include "jump_host.h"

#include <utility>

#include "device_cli.h"

namespace {

constexpr const char* prompt = "jump$ ";

} // namespace

JumpHost::JumpHost(TerminalIo& io, DevsimConfig config)
    : m_io(io)
    , m_config(std::move(config))
{
}

void JumpHost::run()
{
    if (m_config.login == "userpass" && !askLogin(m_io, m_config))
        return;
    for (;;) {
        m_io.write(prompt);
        auto line = m_io.readLine();
        if (!line)
            return;
        auto w = words(*line);
        if (w.empty())
            continue;
        if (w[0] == "exit" || w[0] == "logout")
            return;
        if (w[0] == "ssh")
            ssh(w);
        else if (w[0] == "telnet")
            telnet(w);
        else
            m_io.write(w[0] + ": command not found\r\n");
    }
}

// ssh [-l USER] [-p PORT] [USER@]HOST
void JumpHost::ssh(const std::vector<std::string>& args)
{
    // The last word that is not an option becomes the host, and the values of -l and -p are
    // skipped. For "admin@R2" the '@' is at 5 and "R2" is left; without an '@', npos + 1 wraps to
    // 0 and the whole word stays.
    std::string host;
    for (size_t i = 1; i < args.size(); ++i) {
        if ((args[i] == "-l" || args[i] == "-p") && i + 1 < args.size())
            ++i;
        else
            host = args[i].substr(args[i].find('@') + 1);
    }
    if (host.empty()) {
        m_io.write("usage: ssh [-l login_name] [-p port] destination\r\n");
        return;
    }
    if (m_config.jumpConfirm) {
        m_io.write("The authenticity of host '" + host + "' can't be established.\r\n"
                   "Are you sure you want to continue connecting (yes/no)? ");
        auto answer = m_io.readLine();
        if (!answer || *answer != "yes") {
            m_io.write("Host key verification failed.\r\n");
            return;
        }
    }
    // Three tries, then back to the jump prompt. The end of input leaves at once, and run then
    // meets it at its next read.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        m_io.write("Password: ");
        auto password = m_io.readLine(false);
        if (!password)
            return;
        if (*password == m_config.password) {
            // The password has just been checked, so the device must not ask for a login again.
            enterDevice("none");
            m_io.write("Connection to " + host + " closed.\r\n");
            return;
        }
        m_io.write("Permission denied, please try again.\r\n");
    }
}

// telnet HOST [PORT]
void JumpHost::telnet(const std::vector<std::string>& args)
{
    if (args.size() < 2) {
        m_io.write("usage: telnet host [port]\r\n");
        return;
    }
    m_io.write("Trying " + args[1] + "...\r\nConnected to " + args[1] + ".\r\nEscape character is '^]'.\r\n");
    enterDevice("userpass");
    m_io.write("Connection closed by foreign host.\r\n");
}

void JumpHost::enterDevice(const std::string& login)
{
    // A copy is changed, so m_config stays as it was for the next "ssh" or "telnet". The user and
    // the passwords carry over to the device; clearing the challenge key keeps it from asking for
    // a challenge.
    DevsimConfig nested = m_config;
    nested.mode = "device";
    nested.hostname = m_config.nestedHostname;
    nested.login = login;
    nested.challengeKey.clear();
    DeviceCli(m_io, nested).run();
}
