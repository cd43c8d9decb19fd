/*
 * Keeps the identity of the logged-in user and files the user's picture on disk. A login takes two
 * steps: setLogin stores the identity, then onLogin fetches the profile and saves the picture
 * under the user id stored before, so the order matters. The changed signal comes at the end of
 * onLogin and on logout.
 */
#include "varnel/model/login_status.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>

#include "varnel/net/web_client.h"
#include "varnel/util/aes.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

LoginStatus::LoginStatus(Loger& log)
    : m_log(log)
{
}

void LoginStatus::setLogin(const QString& serverUrl, const QString& userId, const QString& userName)
{
    m_isLogin = true;
    m_serverUrl = serverUrl;
    m_userId = userId;
    m_userName = userName;
}

QCoro::Task<> LoginStatus::onLogin(WebClient& web, const FileSys& fileSys)
{
    // This object may be destroyed while a call is awaited; the guard is then null, and no member
    // may be touched.
    QPointer<LoginStatus> self(this);
    const RspGetUserProfile rsp = co_await web.getUserProfile();
    if (!self)
        co_return;
    // After a failed fetch the earlier profile and picture stay, but listeners are still told of
    // the login.
    if (!rsp.hasError()) {
        m_userProfile = rsp.userProfile;
        co_await saveAvatar(fileSys, m_userProfile.avatar);
        if (!self)
            co_return;
    }
    Q_EMIT changed();
}

QString LoginStatus::avatarFile(const FileSys& fileSys, const QString& userId)
{
    // The id comes from the server's token: it names the file only when it holds nothing but
    // letters, digits, "_" and "-", so that no id can reach outside the data folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (plain.match(userId).hasMatch())
        return fileSys.getAvatarFile(userId);
    // An empty id or one like "a/b" ends here and gets a name of 64 hex digits, the same each
    // time.
    const QByteArray digest = QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256);
    return fileSys.getAvatarFile(QString::fromLatin1(digest.toHex()));
}

QCoro::Task<> LoginStatus::saveAvatar(const FileSys& fileSys, QString avatar)
{
    const QString file = avatarFile(fileSys, m_userId);
    if (avatar.isEmpty()) {
        // A user without a picture must not keep showing an earlier one.
        QFile::remove(file);
        co_return;
    }
    const qsizetype start = avatar.indexOf(QLatin1String("base64,"));
    if (start < 0)
        co_return;
    // 7 is the length of "base64,": in "data:image/png;base64,AAAA" start is 15 and the data
    // begins at 22.
    const QString encoded = avatar.mid(start + 7);
    if (encoded.isEmpty())
        co_return;
    QByteArray bytes;
    try {
        bytes = Aes::base64Decode(encoded);
    } catch (const std::invalid_argument&) {
        m_log.warn(Logs::main, "avatar is not base64");
        co_return;
    }
    QSaveFile out(file);
    // The old picture is replaced only by a successful commit, so a failed write leaves it as it
    // was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        m_log.warn(Logs::main, "save avatar fail");
}

void LoginStatus::onLogout()
{
    m_log.info(Logs::main, "logout");
    m_isLogin = false;
    m_userId.clear();
    m_userName.clear();
    Q_EMIT changed();
}
