/*
 * Sets the suggested full commands beside the typed ones in a table and turns the pressed button
 * into an optional bool. ask() has the page and its frame built, waits for the dialog to close and
 * hands the answer on. Row taps change the highlight alone, so the answer does not depend on which
 * row is marked.
 */
#include "varnel/view/automation/schedule_check_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "varnel/view/automation/schedule_table.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kWidth = 640;
constexpr int kTableHeight = 220;
constexpr int kIconSize = 20;
constexpr int kTextLines = 5;

const QString kAdvice = QStringLiteral(
    "Using full CLI command will reduce duplicated live retrieval and get more history data from different users for "
    "comparison. Do you agree with this replacement?");

} // namespace

QCoro::Task<std::optional<bool>> ScheduleCheckPage::ask(QWidget* context, QList<ScheduleCmdInfo> proposals,
                                                        QString deviceTypeName)
{
    // The lambda borrows both parameters from this coroutine's frame, where they live until the
    // coroutine ends; the page takes its own copies.
    const auto build = [&proposals, &deviceTypeName](DialogCloser<bool> close) {
        return framed(new ScheduleCheckPage(proposals, deviceTypeName), close);
    };
    QCoro::Task<std::optional<bool>> shown = UtilWidgets::normalShowDialog<bool>(build, context);
    const std::optional<bool> answer = co_await std::move(shown);
    co_return answer;
}

ScheduleCheckPage::ScheduleCheckPage(QList<ScheduleCmdInfo> proposals, QString deviceTypeName)
    : m_proposals(std::move(proposals))
    , m_deviceTypeName(std::move(deviceTypeName))
    , m_table(new ScheduleTable({"Input Command", "Suggest Full Command", "Device Type"}, {30, 40, 30}, kTableHeight))
{
    setObjectName(QStringLiteral("scheduleCheckPage"));
    setFixedWidth(kWidth);
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("info"), {kIconSize, kIconSize}));
    icon->setAlignment(Qt::AlignTop);
    auto* advice = new QLabel(kAdvice);
    advice->setTextFormat(Qt::PlainText);
    advice->setWordWrap(true);
    // Caps the text at five lines of its font: with a line spacing of 16 pixels that is 80.
    advice->setMaximumHeight(advice->fontMetrics().lineSpacing() * kTextLines);
    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(advice, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 10);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addWidget(m_table);
    build();
}

QWidget* ScheduleCheckPage::framed(ScheduleCheckPage* page, DialogCloser<bool> close)
{
    // "No" closes with false, which is an answer, while a cancel leaves none. SchedulePage relies
    // on the difference: on false it goes on with the typed commands, on none it stops the
    // submission.
    return UtilWidgets::normalDialog(
        page, QStringLiteral("Check for Full CLI Command"),
        {.actions = QList<QWidget*>{UtilWidgets::nonDefaultButton([close] { close.cancel(); }),
                     UtilWidgets::defaultButton([close] { close(false); }, QStringLiteral("No")),
                     UtilWidgets::defaultButton([close] { close(true); }, QStringLiteral("Execute"))}});
}

// Makes all rows afresh, first for the constructor and then on each tap, since the table takes the
// highlight together with the rows. The cells must follow the order of the column titles; the
// device type is the same in each row.
void ScheduleCheckPage::build()
{
    QList<QList<QWidget*>> rows;
    for (const ScheduleCmdInfo& entry : m_proposals)
        rows.append({UtilWidgets::listItemText(entry.typedCommand), UtilWidgets::listItemText(entry.command),
                     UtilWidgets::listItemText(m_deviceTypeName)});
    m_table->setRows(rows, m_highlighted, {.onTap = [this](int index) {
                         m_highlighted = index;
                         build();
                     }});
}
