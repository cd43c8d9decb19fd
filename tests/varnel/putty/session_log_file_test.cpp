/*
 * Checks the writer underneath the logs: text is appended as UTF-8 in the order of the calls,
 * provided the writer is enabled and has a path. A failing write is logged and does not stop later
 * ones.
 */
#include "varnel/putty/session_log_file.h"

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SessionLogFileTest, AppendsInOrderOnlyWhileOnWithAFile)
{
    TempDir dir;
    CapturedLog log;
    SessionLogFile file(log.log());
    file.path = dir.file("a.log");
    file.appendExecutionLogs(QStringLiteral("off\n"));
    EXPECT_FALSE(QFile::exists(file.path));

    file.enabled = true;
    file.appendExecutionLogs(QStringLiteral("R1>show version\n"));
    file.appendExecutionLogs(QStringLiteral("Version 1.0 \u00e9\n"));
    EXPECT_EQ(QString::fromUtf8(TempDir::read(file.path)), QStringLiteral("R1>show version\nVersion 1.0 \u00e9\n"));

    // Still enabled, but without a path the call has to return quietly.
    file.path.clear();
    file.appendExecutionLogs(QStringLiteral("nowhere\n"));
}

TEST(SessionLogFileTest, AFailingAppendWarnsOncePerFileAndGoesOn)
{
    TempDir dir;
    CapturedLog log;
    SessionLogFile file(log.log());
    file.enabled = true;
    // The parent folders do not exist and are not created, so both appends fail, yet one warning
    // is logged.
    file.path = dir.file("missing/folder/a.log");
    file.appendExecutionLogs(QStringLiteral("one\n"));
    file.appendExecutionLogs(QStringLiteral("two\n"));
    EXPECT_EQ(log.count("append session log fail " + file.path), 1);

    // A new path starts afresh; the texts that failed are not written later.
    file.path = dir.file("b.log");
    file.appendExecutionLogs(QStringLiteral("three\n"));
    EXPECT_EQ(QString::fromUtf8(TempDir::read(file.path)), QStringLiteral("three\n"));
}

} // namespace
