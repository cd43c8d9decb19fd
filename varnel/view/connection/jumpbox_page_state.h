#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "varnel/model/jumpbox.h"
#include "varnel/model/network_setting.h"

// The jumpbox editor's working copy and its rules; the given jumpbox is never changed.
class JumpboxPageState {
public:
    // A new jumpbox when none is given, with the default prompts and commands.
    explicit JumpboxPageState(const std::shared_ptr<const Jumpbox>& given);

    // "Telnet", "SSH", "SSH Public Key", by mode.
    static const QStringList kModes;
    static const QString kAddPrivateKey;

    QString modeName() const;
    // A number that fits 64 bits is clamped into the range of ports plus one, so that no value
    // wraps into a valid port; none (an empty text) leaves the port.
    void onPortChanged(std::optional<qint64> value);
    // False when the mode shown was chosen again, which changes nothing.
    bool onChangeProtocol(const QString& name);

    // The key aliases of the list and then kAddPrivateKey; the alias of the chosen key or "Select".
    static QStringList privateKeyItems(const NetworkSetting& setting);
    QString privateKeyCaption(const NetworkSetting& setting) const;

    // The first failing check's message, empty when every check passes.
    QString valideInput(const NetworkSetting& setting) const;

    Jumpbox jumpbox;
    QString title = QStringLiteral("New Jumpbox");
    QString confirmPassword;
    bool editing = false;
};
