/*
 * Checks the desktop entry that ties the launch scheme to the program, both in the build tree and
 * as installed. readEntry() turns an entry into a key map for the comparisons, and
 * InstalledPackage runs the desktop's own tools for the rest.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "tests/support/installed_package.h"

namespace {

// Empty when the file cannot be opened or does not begin with the "[Desktop Entry]" line. Groups
// are not told apart: a key repeated further down replaces the earlier value.
QMap<QString, QString> readEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (lines.isEmpty() || lines.first() != "[Desktop Entry]")
        return keys;
    for (const QString& line : lines) {
        // Split at the first '=', so a value may contain more of them; headers and blank lines
        // have none and are skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

} // namespace

TEST(DesktopEntryTest, HandlesTheLaunchSchemeWithTheUrlAsOneArgument)
{
    const auto entry = readEntry(VARNEL_BINARY_DIR "/corvane-varnel.desktop");
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_TRUE(entry.value("MimeType").split(';').contains("x-scheme-handler/cvlaunchvarnel"));

    const QString exec = entry.value("Exec");
    ASSERT_TRUE(exec.endsWith(" %u")) << exec.toStdString();
    // Drops the three characters of " %u", which the assertion above has confirmed.
    const QString program = exec.chopped(3);
    EXPECT_EQ(program, VARNEL_PACKAGE_DIR "/bin/Corvane_Varnel");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
}

TEST(DesktopEntryTest, BothEntriesPassTheValidator)
{
    const InstalledPackage package;
    ASSERT_TRUE(package.installed());
    for (const QString& entry : {QString(VARNEL_BINARY_DIR "/corvane-varnel.desktop"), package.desktopEntry()})
        EXPECT_EQ(package.run("desktop-file-validate", {entry}), QString("")) << entry.toStdString();
}

TEST(DesktopEntryTest, TheInstallMakesItTheLaunchSchemesHandler)
{
    const InstalledPackage package;
    ASSERT_TRUE(package.installed());
    EXPECT_EQ(readEntry(package.desktopEntry()).value("Exec"), package.program() + " %u");
    EXPECT_EQ(package.run("xdg-mime", {"query", "default", "x-scheme-handler/cvlaunchvarnel"}),
              QString("corvane-varnel.desktop\n"));
}
