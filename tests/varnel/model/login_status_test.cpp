/*
 * Checks which file an avatar is stored in and what saving does to that file. The save test keeps
 * one login and one file throughout, so each step starts from what the step before left on disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/test_services.h"
#include "varnel/model/login_status.h"
#include "varnel/util/file_sys.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(LoginStatusTest, AvatarFileTakesOnlyAPlainUserIdAsItsName)
{
    TestServices core;
    const FileSys& fileSys = core.fileSys;
    EXPECT_EQ(LoginStatus::avatarFile(fileSys, "u-1001_A9"), fileSys.getAvatarFile("u-1001_A9"));
    // Separators, dots, spaces, non-ASCII letters and an empty id all lead to a name of 64 hex
    // digits, so "../../.bashrc" cannot move the file out of the user data directory.
    for (const char* id : {"../../.bashrc", "a/b", "..", "", "名前", "u-1001.b", "a b"}) {
        const QString file = LoginStatus::avatarFile(fileSys, id);
        EXPECT_EQ(QFileInfo(file).absolutePath() + '/', fileSys.userDataDir()) << id;
        EXPECT_TRUE(QFileInfo(file).fileName().contains(QRegularExpression("^avatar-[0-9a-f]{64}\\.png$"))) << id;
    }
}

TEST(LoginStatusTest, SaveAvatarWritesKeepsOrDeletesTheFile)
{
    TestServices core;
    CapturedLog log;
    LoginStatus status(log.log());
    status.setLogin("https://hub.example", "u-avatar", "alice");
    const QString file = LoginStatus::avatarFile(core.fileSys, "u-avatar");

    awaitTask(status.saveAvatar(core.fileSys, "data:image/png;base64,iVBORw0KGgo="));
    EXPECT_EQ(readAll(file), QByteArray::fromBase64("iVBORw0KGgo="));

    // Without the base64 mark or without a payload, the earlier image stays; only the empty string
    // further down deletes it.
    for (const char* kept : {"data:image/png,plain", "data:image/png;base64,"}) {
        awaitTask(status.saveAvatar(core.fileSys, kept));
        EXPECT_EQ(readAll(file), QByteArray::fromBase64("iVBORw0KGgo=")) << kept;
    }

    awaitTask(status.saveAvatar(core.fileSys, QString()));
    EXPECT_FALSE(QFile::exists(file));
}
