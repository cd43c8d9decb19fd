/*
 * Lets the user tick interfaces in a list narrowed by a text filter, and returns the ticked ids.
 * The selection lives in m_selected, not in the checkboxes: rebuild() recreates the boxes for each
 * filter text and sets them from it, and every toggle writes back through setTicked(). Ticks on
 * rows the filter hides are therefore kept and returned on OK. Cancelling gives no result, so the
 * caller's own set stays as it was.
 */
#include "varnel/view/automation/select_intf_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "varnel/util/string_helper.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr QSize kContentSize{420, 480};
// Limits the device name in the dialog title only.
constexpr int kNameLimit = 20;

} // namespace

QCoro::Task<std::optional<SelectIntfDialog::Result>> SelectIntfDialog::ask(QWidget* context, QSet<QString> selected,
                                                                           QList<InterfaceInfo> intfs, QString deviceName)
{
    const auto build = [&](DialogCloser<Result> close) {
        return (new SelectIntfDialog(selected, intfs, close))->framed(deviceName);
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

SelectIntfDialog::SelectIntfDialog(QSet<QString> selected, QList<InterfaceInfo> intfs, DialogCloser<Result> close)
    : m_selected(std::move(selected))
    , m_intfs(std::move(intfs))
    , m_close(close)
    , m_count(new QLabel())
    , m_rows(new QVBoxLayout())
{
    setObjectName(QStringLiteral("selectIntfDialog"));
    setFixedSize(kContentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    auto* filter = new CVTextField({.onChanged = [this](const QString& text) { setFilter(text); }});
    filter->setObjectName(QStringLiteral("intfFilter"));
    layout->addWidget(filter);
    m_count->setObjectName(QStringLiteral("intfCount"));
    layout->addWidget(m_count);
    auto* list = new QWidget();
    auto* listLayout = new QVBoxLayout(list);
    // The rows have a layout of their own, so rebuild() can empty it completely without removing
    // the stretch that follows it.
    listLayout->addLayout(m_rows);
    listLayout->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(list);
    layout->addWidget(UtilWidgets::normalBorder(scroll), 1);
    // Fills the list for the first time; the filter is still empty and matches every name.
    rebuild();
}

QWidget* SelectIntfDialog::framed(const QString& deviceName)
{
    const DialogCloser<Result> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    return UtilWidgets::normalDialog(
        this, "Select Interfaces for " + StringHelper::ellipses(deviceName, kNameLimit),
        {.actions = UtilWidgets::okCancelButtons(cancel, [this] { m_close(m_selected); }), .onPressedClose = cancel});
}

void SelectIntfDialog::setFilter(const QString& filter)
{
    m_filter = filter;
    rebuild();
}

QStringList SelectIntfDialog::shownNames() const
{
    QStringList names;
    for (const InterfaceInfo& intf : m_intfs) {
        // The same test as in rebuild(), so both give the same names in the same order; a change
        // to one must be made in the other.
        if (intf.name.contains(m_filter, Qt::CaseInsensitive))
            names.append(intf.name);
    }
    return names;
}

// Works by id and does not depend on what is shown. With a and b selected and only a visible,
// unticking a leaves b selected and the count at 1.
void SelectIntfDialog::setTicked(const QString& id, bool ticked)
{
    if (ticked)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    m_count->setText("Selected: " + QString::number(m_selected.size()));
}

void SelectIntfDialog::rebuild()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted here; without
    // the first delete the old checkbox would remain in the list.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const InterfaceInfo& intf : m_intfs) {
        if (!intf.name.contains(m_filter, Qt::CaseInsensitive))
            continue;
        auto* box = new QCheckBox(intf.name);
        box->setObjectName("intf:" + intf.id);
        // Set before the signal is connected, so restoring a tick does not run setTicked().
        box->setChecked(m_selected.contains(intf.id));
        const QString id = intf.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool ticked) { setTicked(id, ticked); });
        m_rows->addWidget(box);
    }
    // Counts the whole selection, including ids whose rows are filtered out.
    m_count->setText("Selected: " + QString::number(m_selected.size()));
}
