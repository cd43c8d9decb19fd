#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "varnel/model/login_profile.h"
#include "varnel/model/network_setting.h"

// The login template editor's working copy and its rules; the given template is never changed.
class LoginTemplatePageState {
public:
    // A fresh template when none is given: Telnet on 23, SSH on 22, everything else empty.
    explicit LoginTemplatePageState(const std::shared_ptr<const LoginProfile>& given);

    // "Telnet", "SSH", "SSH Public Key", by access method.
    static const QStringList kProtocols;
    static const QString kNewJumpbox;
    static const QString kNewPrivateKey;

    // Empty for an access method outside the list.
    QString protocolName() const;
    int port() const;
    // None (an empty field) stores 0; a number that fits 64 bits is clamped just past the range of
    // ports, so that no value wraps into a valid one.
    void onPortChanged(std::optional<qint64> value);
    // False when the protocol shown was chosen again, which changes nothing.
    bool onChangeProtocol(const QString& name);

    // "None", the jumpbox aliases of the list, kNewJumpbox; the chosen one's alias or "None".
    static QStringList jumpboxItems(const NetworkSetting& setting);
    QString jumpboxCaption(const NetworkSetting& setting) const;
    // The key aliases of the list and kNewPrivateKey; the alias of the key with the id or "Select".
    static QStringList privateKeyItems(const NetworkSetting& setting);
    static QString privateKeyCaption(const NetworkSetting& setting, const QString& id);

    // The first failing check's message, empty when every check passes.
    QString valideInput(const QList<std::shared_ptr<LoginProfile>>& templates) const;

    LoginProfile profile;
    QString title = QStringLiteral("New Login Template");
    bool editing = false;
};
