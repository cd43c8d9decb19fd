#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// The dialogs that choose a file to save, a file to open or a folder; none when cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, QString caption, QString folder,
                                                         QString name) = 0;
    virtual QCoro::Task<std::optional<QString>> openFile(QWidget* parent, QString caption, QString folder,
                                                         QString filter) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QWidget* parent, QString caption, QString folder) = 0;
};

// The desktop's file dialogs, opened window-modal and awaited: the window goes on meanwhile.
class DesktopFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, QString caption, QString folder,
                                                 QString name) override;
    QCoro::Task<std::optional<QString>> openFile(QWidget* parent, QString caption, QString folder,
                                                 QString filter) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget* parent, QString caption, QString folder) override;
};
