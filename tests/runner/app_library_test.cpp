/*
 * Checks what happens when the application library is present, missing or unusable. The first test
 * loads libraries into this process through runner::AppLibrary and compares the entry and the
 * error text. The second builds a temporary package with packageWithApp, runs the real program
 * from it and compares its exit code and output.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "runner/app_library.h"
#include "tests/support/temp_dir.h"

namespace {

const QString kPackage = QStringLiteral(VARNEL_PACKAGE_DIR);

// A package of the built runner whose lib folder holds the built libraries but the application
// library, which is replaced by `app` when given.
QString packageWithApp(const TempDir& dir, const QString& app)
{
    QDir().mkpath(dir.file("bin"));
    QDir().mkpath(dir.file("lib"));
    const QString program = dir.file("bin/Corvane_Varnel");
    // The program is copied while the libraries are linked: the expected error names the lib
    // folder beside this copy, and a symbolic link would resolve to the built package.
    QFile::copy(kPackage + "/bin/Corvane_Varnel", program);
    // The built libApp.so is left out so that its name stays free; QFile::link does not replace an
    // existing file.
    for (const QString& name : QDir(kPackage + "/lib").entryList(QDir::Files)) {
        if (name != "libApp.so")
            QFile::link(kPackage + "/lib/" + name, dir.file("lib/" + name));
    }
    // With an empty app the folder has no libApp.so at all, which is the missing case.
    if (!app.isEmpty())
        QFile::link(app, dir.file("lib/libApp.so"));
    return program;
}

} // namespace

TEST(AppLibraryTest, OnlyTheApplicationLibraryHasTheEntry)
{
    // The four outcomes in turn: the entry is found, the file does not exist, the file exists but
    // does not load, and the library loads but lacks the entry.
    const struct {
        QString path;
        bool starts;
        QString error;
    } cases[] = {
        {kPackage + "/lib/libApp.so", true, ""},
        {kPackage + "/lib/libmissing.so", false, "the application library " + kPackage + "/lib/libmissing.so is missing"},
        {kPackage + "/resources/assets/conf/fix_varnel.ini", false,
         "the application library " + kPackage + "/resources/assets/conf/fix_varnel.ini cannot be loaded"},
        {kPackage + "/lib/libvarnel_plugin.so", false,
         "the application library " + kPackage + "/lib/libvarnel_plugin.so has no entry varnel_app_start"},
    };
    for (const auto& c : cases) {
        const runner::AppLibrary library(c.path);
        EXPECT_EQ(library.start() != nullptr, c.starts) << c.path.toStdString();
        // An empty text in the table means success, where error() must be empty; the other texts
        // get the program's name in front.
        EXPECT_EQ(library.error(), c.error.isEmpty() ? QString() : "Corvane_Varnel: " + c.error);
    }
}

TEST(AppLibraryTest, TheProgramWithoutAUsableLibraryPrintsOneLineAndEndsWith1)
{
    const struct {
        QString app;
        const char* error;
    } cases[] = {
        {QString(), " is missing\n"},
        {kPackage + "/lib/libvarnel_plugin.so", " has no entry varnel_app_start\n"},
    };
    for (const auto& [app, ending] : cases) {
        const TempDir dir;
        // Data and runtime files go to a temporary folder, away from those of the user who runs
        // the tests, and the offscreen platform needs no display.
        const TempDir data;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", data.path());
        environment.insert("XDG_RUNTIME_DIR", data.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(packageWithApp(dir, app), {});
        ASSERT_TRUE(program.waitForFinished(30000)) << app.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1) << app.toStdString();
        const QByteArray error = program.readAllStandardError();
        // The whole error output is compared, so one further line, such as a warning from Qt,
        // fails the test.
        EXPECT_EQ(error, "Corvane_Varnel: the application library " + dir.file("lib/libApp.so").toUtf8() + ending);
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}
