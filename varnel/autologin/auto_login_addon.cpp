/*
 * Ties the automatic login to one terminal session. A successful connect builds a fresh
 * AutoLoginFrame from the connection data; each later message is offered to it first as raw text,
 * then as changed terminal lines. The commands the frame produces return through onOutputCommand,
 * which checks them against the not-send list before they are sent. While there is no frame, after
 * a failed build or before a connect, messages are ignored.
 */
#include "varnel/autologin/auto_login_addon.h"

#include <exception>

#include "pentrel/terminal/terminal.h"
#include "varnel/autologin/auto_login_exception.h"
#include "varnel/autologin/login_script_builder.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"
#include "varnel/util/loger.h"

namespace {

const QString buildFailed = "Failed to Build autologin script,will not send any autologin command";

} // namespace

AutoLoginAddon::AutoLoginAddon(SessionServices services)
    : m_services(services)
{
}

void AutoLoginAddon::onConnected(bool ok, const QString&)
{
    if (!ok)
        return;
    // Whatever goes wrong here stays here: the later add-ons still get the connect result.
    try {
        buildFrame();
    } catch (const AutoLoginException& e) {
        reportBuildFailure(e.message());
    } catch (const std::exception& e) {
        reportBuildFailure(QString::fromUtf8(e.what()));
    }
}

void AutoLoginAddon::buildFrame()
{
    // Dropped before building, so a reconnect whose build fails cannot go on with the previous
    // connection's login.
    m_frame.reset();
    const auto& data = terminal().connectionData();
    auto frame = LoginScriptBuilder::buildLoginScript(m_services.log, *data);
    // The frame's rawInput does nothing until it has the connection data.
    frame->connectionData = data;
    // Capturing this is sound because the add-on owns the frame.
    frame->outputCallback = [this](const QString& command, const LoginContext& context) {
        return onOutputCommand(command, context);
    };
    m_frame = std::move(frame);
    // Read anew on each connect, so a changed list takes effect with the next connection.
    m_notSendCmds = m_services.config.getNotSendCommands();
    if (m_services.config.isDebugMode()) {
        Json list = Json::array();
        m_frame->saveToJson(list);
        m_services.log.debug(Logs::main, "build login script:\n " + JsonUtil::toText(list));
    }
}

void AutoLoginAddon::reportBuildFailure(const QString& message)
{
    // Without a frame the session stays usable by hand. The terminal shows the general notice, and
    // the detailed message goes to the log.
    m_frame.reset();
    terminal().terminal().write(QString(buildFailed + "."));
    m_services.log.error(Logs::main, buildFailed + ",Error: " + message);
}

void AutoLoginAddon::onAfterMessage(int, const QString& text)
{
    if (!m_frame)
        return;
    // True means the piece was taken as a decode challenge, so its lines are not offered to the
    // scripts as well.
    if (m_frame->rawInput(text))
        return;
    m_textCache.feedChangedLines(terminal().terminal(), terminal().droppedLines(),
                                 [this](const QString& line) { return m_frame->input(line); });
}

// Looks only at the cursor's line as it stands in the terminal now, and is false whenever no login
// was built.
bool AutoLoginAddon::atSecretPrompt() const
{
    if (!m_frame)
        return false;
    const PentrelHelper helper(terminal().terminal());
    return m_frame->isSecretPrompt(helper.getLineText(helper.getCurrentLine()));
}

// False tells the frame that the command was withheld; true means it was passed to the client.
bool AutoLoginAddon::onOutputCommand(const QString& command, const LoginContext&)
{
    if (isNotSend(command))
        return false;
    terminal().puttyClient().send(command);
    return true;
}

bool AutoLoginAddon::isNotSend(const QString& command) const
{
    const QString lower = command.toLower();
    for (const QString& entry : m_notSendCmds) {
        // Compares without regard to case and anywhere in the command: the entry "Reboot" blocks
        // "reboot now". Empty entries are skipped because every string contains the empty one, and
        // one blank entry would block everything.
        if (!entry.isEmpty() && lower.contains(entry.toLower()))
            return true;
    }
    return false;
}
