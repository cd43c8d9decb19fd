/*
 * Lists schedule conflicts in a table with a tooltip and a dropdown per row, and returns the
 * choices when OK is pressed. The choices live in m_state, not in the widgets: a dropdown writes
 * its pick there and build() makes the rows again from it. Row, conflict and choice share one
 * index throughout, so the list that ask() returns lines up with the conflicts it was given.
 */
#include "varnel/view/automation/schedule_conflict_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "varnel/view/automation/schedule_table.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kWidth = 640;
constexpr int kTableHeight = 260;
constexpr int kIconSize = 16;
constexpr int kTipWaitMs = 500;
const QColor kConflictRed = QColor::fromRgb(0xE0, 0x30, 0x30);

} // namespace

QCoro::Task<std::optional<QList<bool>>> ScheduleConflictPage::ask(QWidget* context, QList<ScheduleConflict> conflicts)
{
    // The conflicts stay in the coroutine's frame while the dialog is open, so the lambda may
    // borrow them; the page gets a copy.
    const auto build = [&conflicts](DialogCloser<QList<bool>> close) {
        return framed(new ScheduleConflictPage(conflicts), close);
    };
    QCoro::Task<std::optional<QList<bool>>> shown = UtilWidgets::normalShowDialog<QList<bool>>(build, context);
    std::optional<QList<bool>> choices = co_await std::move(shown);
    co_return choices;
}

ScheduleConflictPage::ScheduleConflictPage(QList<ScheduleConflict> conflicts)
    : m_state(std::move(conflicts))
    , m_table(new ScheduleTable({"Command", "Conflict", "Action"}, {40, 40, 20}, kTableHeight))
{
    setObjectName(QStringLiteral("scheduleConflictPage"));
    setFixedWidth(kWidth);
    auto* total = new CVLabel("Total: " + QString::number(m_state.conflicts().size()));
    total->setObjectName(QStringLiteral("scheduleConflictTotal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 10);
    layout->setSpacing(10);
    layout->addWidget(total);
    layout->addWidget(m_table);
    build();
}

QWidget* ScheduleConflictPage::framed(ScheduleConflictPage* page, DialogCloser<QList<bool>> close)
{
    // OK reads the choices at the moment of the press, so it gets the latest picks, and the
    // QPointer covers a press that comes after the page is gone. A cancel gives none instead of a
    // list, which SchedulePage takes as a stop of the whole submission.
    const QPointer<ScheduleConflictPage> self(page);
    return UtilWidgets::normalDialog(page, QStringLiteral("Reslove Schedule Command Execution Conflict"),
                                     {.actions = UtilWidgets::okCancelButtons([close] { close.cancel(); },
                                                                              [close, self] {
                                                                                  if (self)
                                                                                      close(self->m_state.choices());
                                                                              })});
}

// Runs again after each tap and each pick. The highlight and the captions come from m_state, so
// they outlast the cells they were shown in.
void ScheduleConflictPage::build()
{
    QList<QList<QWidget*>> rows;
    for (int i = 0; i < m_state.conflicts().size(); ++i)
        rows.append({UtilWidgets::listItemText(m_state.conflicts().at(i).command), conflictCell(i), actionCell(i)});
    m_table->setRows(rows, m_state.highlighted, {.onTap = [this](int index) {
                         m_state.highlighted = index;
                         build();
                     }});
}

QWidget* ScheduleConflictPage::conflictCell(int index) const
{
    auto* cell = new QWidget();
    cell->setObjectName(QStringLiteral("scheduleConflictCell"));
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("info"), {kIconSize, kIconSize}, kConflictRed));
    auto* text = new ElidedLabel(QStringLiteral("Settings conflict"));
    TextStyle::of(14, WidgetSpec::primaryColor()).applyTo(text);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    // The visible text is the same in each row, so the tooltip is where the old and new settings
    // can be compared.
    WidgetSpec::normalTooltip(cell, m_state.getConflictTip(index), kTipWaitMs);
    return cell;
}

QWidget* ScheduleConflictPage::actionCell(int index)
{
    // The order of the items matters: position 0 is Overwrite, and the callback takes picked == 0
    // as true. Picking Skip in row 2 gives picked = 1, so setChoice(2, false) runs and the rebuilt
    // cell is captioned "Skip".
    const QStringList items{ScheduleConflictPageState::choiceText(true), ScheduleConflictPageState::choiceText(false)};
    auto* choice = new PopupDropdown(items, ScheduleConflictPageState::choiceText(m_state.choices().at(index)),
                                     {.onIndex = [this, index](int picked) {
                                         m_state.setChoice(index, picked == 0);
                                         build();
                                     }});
    choice->setObjectName(QStringLiteral("scheduleConflictAction"));
    return choice;
}
