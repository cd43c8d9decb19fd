#pragma once

#include <functional>

#include <QIcon>
#include <QMetaType>
#include <QString>

// The ready-made cells of a table, shown as they are; any other value of a row shows as its text.

// An icon before a text; the tooltip shows over the cell when it is not empty.
struct IconTextCell {
    QIcon icon;
    QString text;
    QString tooltip{};
};

// A check box that shows the page's own state and reports the user's change to it.
struct CheckCell {
    std::function<bool()> isChecked;
    std::function<void(bool checked)> onChanged;
};

Q_DECLARE_METATYPE(IconTextCell)
Q_DECLARE_METATYPE(CheckCell)
