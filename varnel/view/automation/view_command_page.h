#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include "varnel/model/local_cmd.h"
#include "varnel/widget/cv/dialog_closer.h"

class FileDialogs;
class FileSys;
class QVBoxLayout;

// What the output viewer uses, handed in by whoever opens it.
struct ViewCommandServices {
    FileDialogs& fileDialogs;
    const FileSys& fileSys;
};

// The read-only viewer of one recorded output, which exports the whole output to a text file.
class ViewCommandPage : public QWidget {
public:
    // The viewer shows at most this many characters; the export writes all of them.
    static constexpr qsizetype kViewerLimit = 2097152;
    static constexpr int kLoadingMs = 300;
    static constexpr qsizetype kNameBytes = 200;

    static QCoro::Task<> show(QWidget* context, LocalCmd record, ViewCommandServices services);

    ViewCommandPage(LocalCmd record, ViewCommandServices services);
    QWidget* framed();

    QCoro::Task<> onPressedExport();

    // The output as the viewer shows it.
    static QString viewerText(const QString& data);
    // The suggested export file: the command made one file name of at most kNameBytes bytes.
    static QString exportFileName(const QString& command);

private:
    void showOutput();

    LocalCmd m_record;
    ViewCommandServices m_services;
    QVBoxLayout* m_output;
    QWidget* m_loading;
};
