#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include "varnel/widget/cv/dialog_closer.h"

struct RenameDlgTexts {
    QString label = QStringLiteral("Connection Name:");
    QString title = QStringLiteral("Rename");
    QString warningMsg = QStringLiteral("The connection name can't be empty.");
};

// The small modal name entry: one labelled field of at most 48 characters.
class RenameDlg : public QWidget {
public:
    using Texts = RenameDlgTexts;

    // The text as typed (never empty) on "OK", none on "Cancel" and the close button.
    static QCoro::Task<std::optional<QString>> show(QWidget* context, QString name, Texts texts = {});

    RenameDlg(QString name, Texts texts, DialogCloser<QString> close);

    QWidget* framed();
    void submit();

    static constexpr int maxLength = 48;

private:
    Texts m_texts;
    QString m_text;
    DialogCloser<QString> m_close;
};
