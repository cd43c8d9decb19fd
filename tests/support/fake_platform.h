#pragma once

#include <optional>

#include <QList>
#include <QUrl>

#include "varnel/widget/platform/platform.h"

// Doubles of the desktop seams: they record what screens ask and answer as a test sets them.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
};

class RecordingProcessExit final : public ProcessExit {
public:
    void exit(int code) override { exitCode = code; }

    std::optional<int> exitCode;
};

// Answers every dialog with the set path, none for a cancel, and keeps the folders asked for.
class ScriptedFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString folder, QString name) override
    {
        names.append(name);
        return answer(folder);
    }
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, QString folder, QString) override
    {
        return answer(folder);
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget*, QString, QString folder) override
    {
        return answer(folder);
    }

    std::optional<QString> path;
    QStringList folders;
    // The file names suggested for saving.
    QStringList names;

private:
    QCoro::Task<std::optional<QString>> answer(QString folder);
};

// The set families, or a failure.
class FixedFontList final : public FontList {
public:
    QCoro::Task<QStringList> families() override;

    QStringList list;
    bool fail = false;
    int asked = 0;
};

// One double of each seam, and a Platform of them for code that takes the set.
struct FakePlatform {
    FakePlatform();

    Platform platform;
    RecordingUrlOpener* urlOpener;
    RecordingProcessExit* processExit;
    ScriptedFileDialogs* fileDialogs;
    FixedFontList* fontList;
};
