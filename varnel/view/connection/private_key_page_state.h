#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "varnel/model/network_setting.h"
#include "varnel/model/ns_ssh_private_key.h"

// The private key editor's working copy and its rules; the given key is never changed.
class PrivateKeyPageState {
public:
    explicit PrivateKeyPageState(const std::shared_ptr<const NsSshPrivateKey>& given);

    // In the order the refusal names them; compared exactly with the file's last extension.
    static const QStringList kRefusedExtensions;
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // Reads the chosen file into the key; the text of an "Error" box when the file is refused or
    // cannot be read, which leaves the key as it was.
    std::optional<QString> selectFile(const QString& path);

    // The first failing check's message, empty when every check passes.
    QString valideInput(const NetworkSetting& setting) const;

    NsSshPrivateKey key;
    QString title = QStringLiteral("New Private Key");
    QString confirmPassPhrase;
    bool editing = false;
};
