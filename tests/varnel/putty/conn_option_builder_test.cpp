/*
 * Checks how a device record, with or without a key and a jumpbox, becomes the options of one
 * connection. The helpers build a fresh record on each call and give ports, passwords and phrase
 * different values, so a value taken from the wrong place shows. A resolved key puts its phrase
 * where the password was, and a jumpbox takes the place of the device altogether.
 */
#include "varnel/putty/conn_option_builder.h"

#include <gtest/gtest.h>

#include "varnel/model/connection_data.h"

namespace {

std::shared_ptr<NsSshPrivateKey> key()
{
    auto key = std::make_shared<NsSshPrivateKey>();
    key->ID = "k1";
    key->passwordPhrase = "phrase";
    key->keyContent = "-----BEGIN KEY-----";
    return key;
}

// Key and jumpbox are left unset, so a test adds just what it is about.
std::unique_ptr<ConnectionData> device(int accessMethod)
{
    auto data = std::make_unique<ConnectionData>();
    data->stDeviceSetting.manageIp = "10.1.1.1";
    CliSetting& cli = data->stDeviceSetting.cliSetting;
    cli.AccessMethod = accessMethod;
    // The two ports differ so that the port in the result tells which setting was picked.
    cli.SSHPort = 2222;
    cli.TelnetPort = 2323;
    cli.UserName = "admin";
    cli.UserPassword = "pw";
    return data;
}

TEST(ConnOptionBuilderTest, DeviceSettingGivesProtocolPortAndCredentials)
{
    struct Case {
        int accessMethod;
        bool withKey;
        ConnProtocol protocol;
        int port;
        QString password;
        std::optional<QString> keyText;
    };
    // Access method 0 picks Telnet and port 2323, while 1 and 2 both pick SSH and port 2222. With
    // a key the expected password is "phrase", never the "pw" of the device.
    for (const Case& c : std::vector<Case>{
             {0, false, ConnProtocol::emTelnet, 2323, "pw", {}},
             {1, false, ConnProtocol::emSsh, 2222, "pw", {}},
             {2, true, ConnProtocol::emSsh, 2222, "phrase", "-----BEGIN KEY-----"},
             // the key is used whenever it is resolved; plink leaves it out for Telnet
             {0, true, ConnProtocol::emTelnet, 2323, "phrase", "-----BEGIN KEY-----"},
         }) {
        auto data = device(c.accessMethod);
        if (c.withKey)
            data->privateKey(key());
        const PuttyConnOption option = ConnOptionBuilder::buildConnOption(*data);
        EXPECT_EQ(option.protocol, c.protocol);
        EXPECT_EQ(option.host, "10.1.1.1");
        EXPECT_EQ(option.port, c.port);
        EXPECT_EQ(option.user, "admin");
        EXPECT_EQ(option.password, c.password);
        EXPECT_EQ(option.privateKeyText, c.keyText);
    }
}

TEST(ConnOptionBuilderTest, JumpboxTakesNothingFromTheDevice)
{
    // The device is set to SSH and has a key of its own, so anything leaking into the Telnet
    // jumpbox's options would be seen.
    auto data = device(1);
    data->privateKey(key());
    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->ID = "j1";
    jumpbox->ipAddr = "192.168.0.9";
    jumpbox->port = 2300;
    jumpbox->mode = 0;
    jumpbox->userName = "jump";
    jumpbox->password = "jpw";
    data->jumpbox(jumpbox);

    PuttyConnOption option = ConnOptionBuilder::buildConnOption(*data);
    EXPECT_EQ(option.protocol, ConnProtocol::emTelnet);
    EXPECT_EQ(option.host, "192.168.0.9");
    EXPECT_EQ(option.port, 2300);
    EXPECT_EQ(option.user, "jump");
    EXPECT_EQ(option.password, "jpw");
    EXPECT_EQ(option.privateKeyText, std::nullopt);

    // The record shares this jumpbox object, so the change reaches the next build without setting
    // it again.
    jumpbox->mode = 2;
    jumpbox->linkedKey(key());
    option = ConnOptionBuilder::buildConnOption(*data);
    EXPECT_EQ(option.protocol, ConnProtocol::emSsh);
    EXPECT_EQ(option.password, "phrase");
    EXPECT_EQ(option.privateKeyText, "-----BEGIN KEY-----");
}

TEST(ConnOptionBuilderTest, CliProtocolNamesMatchExactly)
{
    EXPECT_EQ(CliProtocol::stringToInt("Telnet"), 0);
    EXPECT_EQ(CliProtocol::stringToInt("SSH"), 1);
    EXPECT_EQ(CliProtocol::stringToInt("SSH Public Key"), 2);
    // Case counts, and an unknown name gives -1 because 0 already means Telnet.
    EXPECT_EQ(CliProtocol::stringToInt("ssh"), -1);
    EXPECT_EQ(CliProtocol::stringToInt(""), -1);
    EXPECT_EQ(connProtocolName(ConnProtocol::emTelnet), "ConnProtocol.emTelnet");
}

} // namespace
