#pragma once

#include <optional>

#include <QSize>
#include <QString>

class QWidget;

// The inside of a message box: the icon, when there is one, 10 px before the message, which is
// at most 480 px wide and wraps.
struct MessageIcon {
    QString name;
    QSize size;
};

// The message is the child when given, else the plain text.
QWidget* messageContent(const QString& text, QWidget* child, const std::optional<MessageIcon>& icon);
