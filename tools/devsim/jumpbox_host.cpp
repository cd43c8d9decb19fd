/*
 * Plays one jumpbox session in a fixed order: login, a line on standard error, a yes/no question,
 * then a loop of prompts and commands. The prompts and the question go through one method, so the
 * split setting applies to them alike. The loop owns the flag for the second mode: a command may
 * set it, and it picks the next prompt.
 */
#include "jumpbox_host.h"

#include <cstdio>
#include <utility>

JumpboxHost::JumpboxHost(TerminalIo& io, DevsimConfig config)
    : m_io(io)
    , m_config(std::move(config))
{
}

void JumpboxHost::prompt(const std::string& text)
{
    if (!m_config.jumpbox.split || text.size() < 2) {
        m_io.write(text);
        return;
    }
    // A reader that looks at each read alone never sees this prompt whole.
    const size_t half = text.size() / 2;
    // "login: " has 7 characters, so half is 3 and the writes are "log" and "in: ". The pause
    // keeps them from arriving together.
    m_io.write(text.substr(0, half));
    m_io.pause(50);
    m_io.write(text.substr(half));
}

bool JumpboxHost::login()
{
    const auto& jb = m_config.jumpbox;
    prompt(jb.loginPrompt);
    auto user = m_io.readLine();
    if (!user)
        return false;
    prompt(jb.passwordPrompt);
    auto password = m_io.readLine(false);
    // The name is judged only after the password has been read, so a wrong name and a wrong
    // password look the same. There is one try.
    if (!password || *user != m_config.user || *password != m_config.password) {
        m_io.write("\r\nLogin incorrect\r\n");
        return false;
    }
    m_io.write("\r\n");
    return true;
}

bool JumpboxHost::enable()
{
    prompt(m_config.jumpbox.enablePasswordPrompt);
    auto password = m_io.readLine(false);
    m_io.write("\r\n");
    // The end of input counts as a wrong password.
    return password && *password == m_config.enablePassword;
}

bool JumpboxHost::command(const std::string& line, bool& enabled)
{
    if (line == "exit" || line == "quit") {
        m_io.write("bye\r\n");
        return false;
    }
    // Without the check for empty, a bare Enter would match an unset command and ask for a
    // password. Once enabled, the same command is answered as not found.
    if (!enabled && !m_config.jumpbox.enableCmd.empty() && line == m_config.jumpbox.enableCmd) {
        enabled = enable();
        if (!enabled)
            m_io.write("% Access denied\r\n");
        return true;
    }
    if (!line.empty())
        m_io.write(line + ": command not found\r\n");
    return true;
}

bool JumpboxHost::run()
{
    const auto& jb = m_config.jumpbox;
    if (jb.silent) {
        // Input is still read and dropped, so the session ends when the other side closes it.
        while (m_io.readLine()) {
        }
        return true;
    }
    if (m_config.login == "userpass" && !login())
        return false;
    if (!jb.stderrLine.empty()) {
        std::fprintf(stderr, "%s\n", jb.stderrLine.c_str());
        std::fflush(stderr);
    }
    if (!jb.yesNo.empty()) {
        prompt(jb.yesNo);
        auto answer = m_io.readLine();
        // Only the first character counts, in lower case: "y" and "yes" go on, "Yes" does not.
        if (!answer || answer->empty() || (*answer)[0] != 'y')
            return false;
    }
    bool enabled = false;
    for (;;) {
        prompt(enabled ? jb.enablePrompt : jb.commandPrompt);
        auto line = m_io.readLine();
        if (!line || !command(*line, enabled))
            return true;
    }
}
