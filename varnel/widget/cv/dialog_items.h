#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// One row of a form: a label, or a control in its place, and the field.
struct DialogItem {
    QString label;
    QWidget* labelControl = nullptr;
    QWidget* field = nullptr;
};

// A form of rows of exactly one height: labels right-aligned in a column of a fixed width, the
// fields left-aligned in the rest.
class DialogItems : public QWidget {
public:
    DialogItems(const QList<DialogItem>& items, int itemHeight, int labelWidth, QWidget* parent = nullptr);

    static constexpr int labelMargin = 5;
};
