/*
 * Turns connection records into a frame of login scripts. build loads the shared device settings
 * first, because they decide the source of the device modes, then adds the scripts in the order
 * the login goes through them: pass phrase, jumpbox if there is one, device modes. Scripts from
 * the server are loaded with placeholders and filled from the connection, whereas scripts made
 * from prompts take the values directly. The jumpbox test has its own entry point, which needs no
 * connection.
 */
#include "varnel/autologin/login_script_builder.h"

#include <regex>

#include "varnel/autologin/login_script.h"
#include "varnel/model/connection_data.h"

namespace {

// The key name may hold anything but a colon. The pattern does not end in '$', so the expect
// parser adds the end anchor.
const QString passphraseExpect = "regex:Passphrase for key [^\\:]*\\:\\s*";

// Adds an item only for a prompt that is set.
std::shared_ptr<ExpectItem> addPrompt(LoginScript& script, const QString& prompt, const QString& send,
                                      bool hide = false)
{
    // An empty expect string would compile to "()\s*$", which matches any text. Callers that use
    // the returned item must allow for null.
    return prompt.isEmpty() ? nullptr : script.addExpectItem(prompt, send, hide);
}

std::unique_ptr<LoginScript> namedScript(Loger& log, const QString& name)
{
    auto script = std::make_unique<LoginScript>(log);
    script->name = name;
    return script;
}

} // namespace

// Only references are kept: both arguments must outlive the builder, and the log must also outlive
// the frame, whose scripts write to it.
LoginScriptBuilder::LoginScriptBuilder(Loger& log, const ConnectionData& connectionData)
    : m_log(log)
    , m_connectionData(connectionData)
    , m_frame(std::make_unique<AutoLoginFrame>(log))
{
}

std::unique_ptr<AutoLoginFrame> LoginScriptBuilder::buildLoginScript(Loger& log, const ConnectionData& connectionData)
{
    LoginScriptBuilder builder(log, connectionData);
    builder.build();
    // Moves the frame out and leaves the builder without one, so a builder serves a single build.
    return builder.takeFrame();
}

void LoginScriptBuilder::build()
{
    m_sharedDeviceSetting.loadFromJsonString(m_connectionData.devSetting);
    m_frame->addLoginScript(buildPreProcessScript());
    if (const auto& jumpbox = m_connectionData.jumpbox())
        m_frame->addLoginScript(buildJumpboxScript(m_log, *jumpbox, getJumpboxCmd(*jumpbox)));
    if (m_sharedDeviceSetting.CliSetting.LoginScript.UseLoginScript)
        buildFromLoginScript();
    else
        buildFromCliSettings();
}

std::unique_ptr<LoginScript> LoginScriptBuilder::buildPreProcessScript() const
{
    auto script = namedScript(m_log, "Preprocess Script Mode");
    const auto& jumpbox = m_connectionData.jumpbox();
    // With a jumpbox, its linked key is the one asked for. A jumpbox without a linked key does not
    // fall back to the connection's own key.
    const auto& key = jumpbox ? jumpbox->linkedKey() : m_connectionData.privateKey();
    const QString passphrase = key ? key->passwordPhrase : QString();
    if (!passphrase.isEmpty())
        script->addExpectItem(passphraseExpect, passphrase, true);
    // Without a pass phrase the script has no items, but it is still returned and never null.
    return script;
}

void LoginScriptBuilder::buildFromCliSettings()
{
    const SharedCliSetting& prompts = m_sharedDeviceSetting.CliSetting;
    const CliSetting& cli = m_connectionData.stDeviceSetting.cliSetting;

    auto user = namedScript(m_log, "Non-privilege Mode");
    addPrompt(*user, prompts.LoginPrompt, cli.UserName);
    addPrompt(*user, prompts.PasswordPrompt, cli.UserPassword, true);
    // Sends nothing: as the last item it only moves the login on. Were this prompt not set, the
    // password item would be last and would change the mode right after sending.
    addPrompt(*user, prompts.NonprivilegePrompt, QString());

    auto privileged = namedScript(m_log, "Privilege Mode");
    // The prompt that closed the previous mode opens this one, now answered with the enable
    // command.
    addPrompt(*privileged, prompts.NonprivilegePrompt, m_sharedDeviceSetting.EnableCmd);
    addPrompt(*privileged, prompts.EnableUsernameprompt, cli.EnableUsername);
    addPrompt(*privileged, prompts.EnablePasswordPrompt, cli.EnablePassword, true);
    addPrompt(*privileged, prompts.PrivilegePrompt, QString());

    m_frame->addLoginScript(std::move(user));
    m_frame->addLoginScript(std::move(privileged));
}

void LoginScriptBuilder::buildFromLoginScript()
{
    const LoginScriptData& data = m_sharedDeviceSetting.CliSetting.LoginScript;
    // A null name keeps the one loaded from the JSON. The placeholders are filled after loading,
    // since loading replaces all items, and before the frame takes the script over.
    const auto addScript = [this](const Json& json, const QString* name) {
        auto script = std::make_unique<LoginScript>(m_log);
        script->loadFromJson(json);
        if (name)
            script->name = *name;
        processPlaceHolder(*script);
        m_frame->addLoginScript(std::move(script));
    };
    // A cliModes list takes precedence over the two separate modes, even when it is empty. A
    // missing member and a JSON null are treated alike.
    if (!data.cliModes || data.cliModes->is_null()) {
        const QString userName = "Non-privilege Mode";
        const QString privilegedName = "Privilege Mode";
        if (data.NonePrivate && !data.NonePrivate->is_null())
            addScript(*data.NonePrivate, &userName);
        if (data.Private && !data.Private->is_null())
            addScript(*data.Private, &privilegedName);
        return;
    }
    if (!data.cliModes->is_array())
        throw JsonError("cliModes must be a list");
    for (const Json& mode : *data.cliModes)
        addScript(mode, nullptr);
}

void LoginScriptBuilder::processPlaceHolder(LoginScript& script) const
{
    const DeviceSetting& device = m_connectionData.stDeviceSetting;
    const CliSetting& cli = device.cliSetting;
    // The flag marks the two passwords as secret, so items that send them are masked in the log
    // and in the debug form.
    script.processPlaceHolder({
        {"$(hostname)", device.hostname, false},
        {"$(username)", cli.UserName, false},
        {"$(password)", cli.UserPassword, true},
        {"$(privilege username)", cli.EnableUsername, false},
        {"$(privilege password)", cli.EnablePassword, true},
    });
}

QString LoginScriptBuilder::getJumpboxCmd(const Jumpbox& jumpbox) const
{
    const DeviceSetting& device = m_connectionData.stDeviceSetting;
    const CliSetting& cli = device.cliSetting;
    // Any access method other than 0 means SSH, and picks both the command template and the port.
    const bool ssh = cli.AccessMethod != 0;
    QString command = ssh ? jumpbox.SSHCommand : jumpbox.telnetCommand;
    command.replace("$(PORT)", QString::number(ssh ? cli.SSHPort : cli.TelnetPort));
    command.replace("$(IP)", device.manageIp);
    if (!cli.UserName.isEmpty())
        return command.replace("$(USERNAME)", cli.UserName);
    // Without a user name its option switch goes too.
    static const std::wregex userSwitch(L"-\\w+\\s+\\$\\(USERNAME\\)");
    // With port 22 and no user name, "ssh -l $(USERNAME) -p $(PORT)" loses "-l $(USERNAME)" and
    // keeps "-p 22"; the extra blanks left behind do not matter to a shell.
    return QString::fromStdWString(std::regex_replace(command.toStdWString(), userSwitch, L" "));
}

std::unique_ptr<LoginScript> LoginScriptBuilder::buildJumpboxScript(Loger& log, const Jumpbox& jumpbox,
                                                                    const QString& command)
{
    auto script = namedScript(log, "Corvane Jumpbox Mode");
    addPrompt(*script, jumpbox.loginPrompt, jumpbox.userName);
    addPrompt(*script, jumpbox.passwordPrompt, jumpbox.password, true);
    addPrompt(*script, jumpbox.yesNoPrompt, "y");
    // Both are needed: the command would raise the rights, but without the prompt there would be
    // no sign of when to send the onward command.
    const bool enablePath = !jumpbox.enableCmd.isEmpty() && !jumpbox.enablePrompt.isEmpty();
    // Without the enable step this is the last item, so sending the onward command also moves the
    // login to the next mode.
    addPrompt(*script, jumpbox.commandPrompt, enablePath ? jumpbox.enableCmd : command);
    if (!enablePath)
        return script;
    // With all four prompts set, the items so far are 0 to 3 and last is 3, the command prompt.
    // The enable password and enable prompt items then wait until the enable command has been
    // sent, so the same texts appearing earlier in the login do not trigger them.
    const int last = static_cast<int>(script->expectItems.size()) - 1;
    if (auto item = addPrompt(*script, jumpbox.enablePasswordPrompt, jumpbox.enablePassword, true))
        item->Dependencies.append(last);
    script->addExpectItem(jumpbox.enablePrompt, command)->Dependencies.append(last);
    return script;
}

std::unique_ptr<AutoLoginFrame> LoginScriptBuilder::buildLoginScriptByJumpbox(Loger& log, const Jumpbox& jumpbox)
{
    auto frame = std::make_unique<AutoLoginFrame>(log);
    const auto& key = jumpbox.linkedKey();
    // Checked here because buildSshKeyPasswordLoginScript returns null for an empty pass phrase.
    if (key && !key->passwordPhrase.isEmpty())
        frame->addLoginScript(buildSshKeyPasswordLoginScript(log, key->passwordPhrase));
    // The quit command takes the place of the onward command, so the test leaves the jumpbox as
    // soon as it has reached the prompt.
    frame->addLoginScript(buildJumpboxScript(log, jumpbox, jumpbox.quitCmd));
    return frame;
}

std::unique_ptr<LoginScript> LoginScriptBuilder::buildSshKeyPasswordLoginScript(Loger& log, const QString& passphrase)
{
    if (passphrase.isEmpty())
        return nullptr;
    auto script = namedScript(log, "SSH Key Password");
    // The only item is also the last, so answering it asks for the next mode.
    script->addExpectItem(passphraseExpect, passphrase, true);
    return script;
}
