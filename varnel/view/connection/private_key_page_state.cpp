/*
 * Holds the data and rules of the key editor apart from its widgets. A given key is copied in and
 * switches the state to editing. selectFile() reads and checks a key file and changes the key only
 * after every check has passed; valideInput() returns the first problem found, or an empty string.
 */
#include "varnel/view/connection/private_key_page_state.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "varnel/util/wording.h"

namespace {

// From the last dot of the name, unless that dot starts it.
QString lastExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "a.tar.exe" gives ".exe", while ".exe" and "id_rsa" give an empty string.
    return dot > 0 ? fileName.mid(dot) : QString();
}

QString openFailure(const QString& reason)
{
    return QStringLiteral("cann't open selected Private Key file.\n Error: ") + reason;
}

} // namespace

// Entries keep their leading dot because lastExtension() returns it too.
const QStringList PrivateKeyPageState::kRefusedExtensions = {
    ".exe", ".bat", ".bin", ".com", ".dmg", ".app", ".inf", ".ipa", ".osx", ".pif", ".run", ".wsh", ".vb", ".scr"};

PrivateKeyPageState::PrivateKeyPageState(const std::shared_ptr<const NsSshPrivateKey>& given)
{
    if (!given)
        return;
    key.copy(*given);
    title = QStringLiteral("Edit Private Key");
    editing = true;
    // Filled in beforehand so that an untouched pass phrase passes the comparison in
    // valideInput().
    confirmPassPhrase = key.passwordPhrase;
}

std::optional<QString> PrivateKeyPageState::selectFile(const QString& path)
{
    const QFileInfo info(path);
    if (kRefusedExtensions.contains(lastExtension(info.fileName()))) {
        return QStringLiteral("Invalide file format.\nFiles with the following extensions are not allowed: ")
            + kRefusedExtensions.join(QStringLiteral(", "));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return openFailure(file.errorString());
    if (file.size() > kMaxFileSize)
        return QStringLiteral("The file size can't exceed 1.0 MB.");
    // One byte past the limit tells a file that grew since its size was read.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    // A failed read can return an empty array, which would otherwise pass for an empty file.
    if (file.error() != QFileDevice::NoError)
        return openFailure(file.errorString());
    if (bytes.size() > kMaxFileSize)
        return QStringLiteral("The file size can't exceed 1.0 MB.");
    // Stateless makes a multi-byte character cut off at the end count as an error instead of
    // waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so the text must be stored before
    // hasError() is asked.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return openFailure(QStringLiteral("The file is not UTF-8 text."));
    key.keyContent = text;
    key.keyName = info.fileName();
    return std::nullopt;
}

QString PrivateKeyPageState::valideInput(const NetworkSetting& setting) const
{
    if (key.passwordPhrase != confirmPassPhrase)
        return QStringLiteral("Password is not match!");
    if (key.alias.isEmpty())
        return QStringLiteral("Alias is required.");
    if (QString special = wording::verifySpecilChar(key.alias, QStringLiteral("Alias")); !special.isEmpty())
        return special;
    if (key.keyName.isEmpty())
        return QStringLiteral("Private key is required.");
    // An edited key is left out because it would find itself in the list under its own alias.
    if (!editing && setting.getSshPrivateKeyByName(key.alias))
        return QStringLiteral("The private key already exists.");
    return {};
}
