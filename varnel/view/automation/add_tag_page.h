#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include "varnel/model/tag_info.h"
#include "varnel/widget/cv/dialog_closer.h"

class CVTextField;

// The dialog that makes one new user tag for a saved command output.
class AddTagPage : public QWidget {
public:
    static constexpr int kNameLength = 32;
    static constexpr int kDescriptionLength = 256;

    // The new tag, made in the name of that user; none when cancelled.
    static QCoro::Task<std::optional<TagInfo>> ask(QWidget* context, QString userName);

    AddTagPage(QString userName, DialogCloser<TagInfo> close);
    QWidget* framed();

    // The tag of a name and description as entered; none for a name of blanks alone.
    static std::optional<TagInfo> makeTag(const QString& name, const QString& description, const QString& userName);

private:
    void onPressedOk();

    QString m_userName;
    DialogCloser<TagInfo> m_close;
    CVTextField* m_name;
    CVTextField* m_description;
};
