/*
 * Turns saved connection data into the options plink is started with. A jumpbox, when present,
 * supplies host, port and login in place of the device's own. Both paths end in useKey(), so a
 * linked key decides what the password field means.
 */
#include "varnel/putty/conn_option_builder.h"

#include "varnel/model/connection_data.h"

namespace {

// Must run after the password is set, because the key's pass phrase replaces it; without a key the
// login password stays.
void useKey(PuttyConnOption& option, const std::shared_ptr<NsSshPrivateKey>& key)
{
    if (!key)
        return;
    option.password = key->passwordPhrase;
    option.privateKeyText = key->keyContent;
}

} // namespace

PuttyConnOption ConnOptionBuilder::buildConnOption(const ConnectionData& data)
{
    if (data.jumpbox())
        return buildFromJumpbox(*data.jumpbox());
    return buildFromDeviceSetting(data);
}

PuttyConnOption ConnOptionBuilder::buildFromDeviceSetting(const ConnectionData& data)
{
    const CliSetting& cli = data.stDeviceSetting.cliSetting;
    PuttyConnOption option;
    // Only telnet is singled out, so both ssh (1) and sshPublicKey (2) give emSsh.
    option.protocol = cli.AccessMethod == CliProtocol::telnet ? ConnProtocol::emTelnet : ConnProtocol::emSsh;
    option.port = data.port();
    option.host = data.stDeviceSetting.manageIp;
    option.user = cli.UserName;
    option.password = cli.UserPassword;
    useKey(option, data.privateKey());
    return option;
}

PuttyConnOption ConnOptionBuilder::buildFromJumpbox(const Jumpbox& jumpbox)
{
    PuttyConnOption option;
    option.protocol = jumpbox.mode == CliProtocol::telnet ? ConnProtocol::emTelnet : ConnProtocol::emSsh;
    option.host = jumpbox.ipAddr;
    option.port = jumpbox.port;
    option.user = jumpbox.userName;
    option.password = jumpbox.password;
    useKey(option, jumpbox.linkedKey());
    return option;
}
