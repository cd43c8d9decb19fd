/*
 * Checks RunningApps::list on a made-up process folder, where the names are known, and on the real
 * one, where this program must appear.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "runner/running_apps.h"
#include "tests/support/temp_dir.h"

TEST(RunningAppsTest, NamesTheExecutablesOfNumberedProcessFolders)
{
    TempDir proc;
    QDir().mkpath(proc.file("101"));
    QDir().mkpath(proc.file("102"));
    QDir().mkpath(proc.file("self"));
    QDir().mkpath(proc.file("103"));
    QFile::link("/usr/bin/Corvane_Varnel", proc.file("101/exe"));
    // Linux adds this ending to the link when the executable has been deleted; it must not become
    // part of the name.
    QFile::link("/opt/x/editor (deleted)", proc.file("102/exe"));
    // This entry has an executable but no number as its name, so it is left out.
    QFile::link("/usr/bin/self-not-a-pid", proc.file("self/exe"));
    // 103 has no executable, like a kernel thread.
    QStringList names = runner::RunningApps::list(proc.path());
    // Sorted because the order of the list is not part of the check.
    names.sort();
    EXPECT_EQ(names, QStringList({"Corvane_Varnel", "editor"}));
}

TEST(RunningAppsTest, TheRealListHoldsThisProgram)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(runner::RunningApps::list().contains(self));
}
