#pragma once

#include <QDateTime>
#include <QString>

// The server's tag type is the position plus 1.
enum class TagType { Auto, Manual };

// A tag on a saved command output.
struct TagInfo {
    QString id;
    TagType type = TagType::Manual;
    QString tagName;
    QString tagDesc;
    QString opUser;
    QDateTime opTime = QDateTime::currentDateTime();
};
