/*
 * Turns Qt's signal-driven file dialogs into awaitable tasks. The three public methods set up a
 * dialog for their mode and hand it to run, which wires the signals, opens it and waits for one
 * answer. The dialog deletes itself on close, so its maker must not free it.
 */
#include "varnel/widget/platform/file_dialogs.h"

#include <QDir>
#include <QFileDialog>

#include "varnel/widget/cv/one_shot.h"

namespace {

using Path = std::optional<QString>;

// Opens the dialog and completes with its one chosen path; a dialog that goes away with its
// window completes with none.
QCoro::Task<Path> run(QFileDialog* dialog)
{
    const OneShot<Path> chosen;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen](int result) {
        // A cancelled dialog may still list files, so the result code decides before the list is
        // used.
        const QStringList files = dialog->selectedFiles();
        chosen.set(result == QDialog::Accepted && !files.isEmpty() ? Path(files.first()) : std::nullopt);
    });
    // After a normal close finished has answered first; this one matters when the parent destroys
    // a dialog that is still open.
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen.set(std::nullopt); });
    dialog->open();
    const Path path = co_await chosen;
    co_return path;
}

} // namespace

QCoro::Task<Path> DesktopFileDialogs::saveFile(QWidget* parent, QString caption, QString folder, QString name)
{
    // A folder of /tmp and a name of a.log give /tmp/a.log, so the dialog starts there with the
    // name filled in.
    auto* dialog = new QFileDialog(parent, caption, QDir(folder).filePath(name));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    return run(dialog);
}

QCoro::Task<Path> DesktopFileDialogs::openFile(QWidget* parent, QString caption, QString folder, QString filter)
{
    auto* dialog = new QFileDialog(parent, caption, folder, filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QCoro::Task<Path> DesktopFileDialogs::chooseFolder(QWidget* parent, QString caption, QString folder)
{
    auto* dialog = new QFileDialog(parent, caption, folder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}
