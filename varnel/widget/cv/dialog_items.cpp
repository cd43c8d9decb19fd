/*
 * Builds a form once, in the constructor: each item becomes a row of fixed height with a
 * right-aligned label cell and, beside it, the field or blank space. The layouts take the given
 * controls over as children of the form.
 */
#include "varnel/widget/cv/dialog_items.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "varnel/widget/cv/themes.h"

namespace {

QWidget* labelCell(const DialogItem& item)
{
    if (item.labelControl)
        return item.labelControl;
    auto* label = new QLabel(item.label);
    label->setTextFormat(Qt::PlainText);
    Themes::defaultTextStyle().applyTo(label);
    return label;
}

} // namespace

DialogItems::DialogItems(const QList<DialogItem>& items, int itemHeight, int labelWidth, QWidget* parent)
    : QWidget(parent)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const DialogItem& item : items) {
        // A taller field is cut to the row, never the row stretched to the field.
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("cvDialogItem"));
        row->setFixedHeight(itemHeight);
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        auto* label = new QWidget();
        label->setFixedWidth(labelWidth);
        auto* labelLayout = new QHBoxLayout(label);
        labelLayout->setContentsMargins(0, 0, labelMargin, 0);
        labelLayout->addWidget(labelCell(item), 0, Qt::AlignRight | Qt::AlignVCenter);
        cells->addWidget(label);
        // The margin counts twice, inside the label cell and after it: with a label width of 100,
        // the label ends at 95 and the field starts at 105.
        cells->addSpacing(labelMargin);
        // A field that wants the whole width (a text field) takes the cell; others keep their size.
        if (item.field) {
            // An expanding field with a fixed width, say 200, has that as its maximum too, so it
            // is aligned left instead of filling the cell.
            const bool fills = (item.field->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
                && item.field->maximumWidth() == QWIDGETSIZE_MAX;
            cells->addWidget(item.field, 1, fills ? Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            // Takes up the rest, so the label cell stays at the left.
            cells->addStretch(1);
        }
        rows->addWidget(row);
    }
}
