/*
 * Shows one form both for adding schedule entries and for changing an existing one, and returns
 * the resulting entries or none. askNew() and askEdit() differ in the EditSchedulePageState they
 * build; both go through ask(), which opens the page and waits. The state supplies the starting
 * texts, the mode and the verdict on OK, while the page carries texts and picks between it and the
 * widgets.
 */
#include "varnel/view/automation/schedule_edit_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kWidth = 560;
constexpr int kDescriptionLines = 3;

// Keeps the order of the list, so that a name's position in the dropdown is also the position of
// its frequency in the state.
QStringList namesOf(const QList<ScheduleFrequency>& frequencys)
{
    QStringList names;
    for (const ScheduleFrequency& frequency : frequencys)
        names.append(frequency.name);
    return names;
}

} // namespace

QCoro::Task<std::optional<QList<ScheduleCmdInfo>>> ScheduleEditPage::askNew(QWidget* context, QString deviceName,
                                                                            QList<ScheduleFrequency> frequencys,
                                                                            const LimitCmdMgr& limits)
{
    return ask(context, EditSchedulePageState(std::move(deviceName), std::move(frequencys)), limits);
}

QCoro::Task<std::optional<ScheduleCmdInfo>> ScheduleEditPage::askEdit(QWidget* context, QString deviceName,
                                                                      QList<ScheduleFrequency> frequencys,
                                                                      ScheduleCmdInfo edited, const LimitCmdMgr& limits)
{
    QCoro::Task<std::optional<QList<ScheduleCmdInfo>>> asked =
        ask(context, EditSchedulePageState(std::move(deviceName), std::move(frequencys), std::move(edited)), limits);
    const std::optional<QList<ScheduleCmdInfo>> entries = co_await std::move(asked);
    // ask() returns a list in both modes, so the edited entry is taken from the front. first()
    // needs a non-empty list, hence an empty one counts as a cancel.
    if (!entries || entries->isEmpty())
        co_return std::nullopt;
    co_return std::optional<ScheduleCmdInfo>(entries->first());
}

QCoro::Task<std::optional<QList<ScheduleCmdInfo>>> ScheduleEditPage::ask(QWidget* context, EditSchedulePageState state,
                                                                         const LimitCmdMgr& limits)
{
    // The page copies the state but keeps limits as a reference, so the LimitCmdMgr must outlive
    // the dialog.
    const auto build = [&state, &limits](DialogCloser<QList<ScheduleCmdInfo>> close) {
        return (new ScheduleEditPage(state, limits, close))->framed();
    };
    QCoro::Task<std::optional<QList<ScheduleCmdInfo>>> shown =
        UtilWidgets::normalShowDialog<QList<ScheduleCmdInfo>>(build, context);
    std::optional<QList<ScheduleCmdInfo>> entries = co_await std::move(shown);
    co_return entries;
}

ScheduleEditPage::ScheduleEditPage(EditSchedulePageState state, const LimitCmdMgr& limits,
                                   DialogCloser<QList<ScheduleCmdInfo>> close)
    : m_state(std::move(state))
    , m_limits(limits)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("scheduleEditPage"));
    setFixedWidth(kWidth);
    // In edit mode the command is fixed: the field is read-only and the focus starts in the
    // description instead.
    m_command = new CVTextField(
        {.text = m_state.initialCommand(), .readOnly = !m_state.isNew(), .autofocus = m_state.isNew()});
    m_command->setObjectName(QStringLiteral("scheduleCommand"));
    m_description = new CVTextField(
        {.text = m_state.initialDescription(), .autofocus = !m_state.isNew(), .maxLines = kDescriptionLines});
    m_description->setObjectName(QStringLiteral("scheduleDescription"));
    // The callback uses m_frequency and m_frequencyLine, and the second is created further down,
    // so it must not run before the constructor is through. It stores the pick first, because the
    // caption and the line are both read back from the state.
    m_frequency = new PopupDropdown(namesOf(m_state.frequencys()), m_state.chosenName(), {.onIndex = [this](int index) {
                                        m_state.choose(index);
                                        m_frequency->setCaption(m_state.chosenName());
                                        m_frequencyLine->setText(m_state.frequencyLine());
                                    }});
    m_frequency->setObjectName(QStringLiteral("scheduleFrequency"));
    m_frequencyLine = new CVLabel(m_state.frequencyLine());
    m_frequencyLine->setObjectName(QStringLiteral("scheduleFrequencyLine"));

    auto* form = new QGridLayout();
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    const auto label = [](const char* text) { return new CVLabel(QString::fromLatin1(text), {}, Qt::AlignRight | Qt::AlignTop); };
    form->addWidget(label("Command:"), 0, 0);
    form->addWidget(m_command, 0, 1);
    form->addWidget(label("Description:"), 1, 0);
    form->addWidget(m_description, 1, 1);
    form->addWidget(label("Frequency:"), 2, 0);
    // AlignLeft keeps the dropdown at its own width, while the text fields fill the stretched
    // column.
    form->addWidget(m_frequency, 2, 1, Qt::AlignLeft);
    form->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 10);
    layout->setSpacing(14);
    layout->addLayout(form);
    layout->addWidget(m_frequencyLine);
}

QWidget* ScheduleEditPage::framed()
{
    // OK needs the page for its field texts, so it goes through a QPointer; Cancel needs just its
    // own copy of the closer.
    const QPointer<ScheduleEditPage> self(this);
    return UtilWidgets::normalDialog(this, m_state.title(),
                                     {.actions = UtilWidgets::okCancelButtons([close = m_close] { close.cancel(); },
                                                                              [self] {
                                                                                  if (self)
                                                                                      self->onPressedOk();
                                                                              })});
}

// Hands the field texts to the state at the press; the frequency is there already from the last
// pick. A warning leaves the dialog open with the input as it was, and its box is started without
// being waited for. With no warning the entries go to the closer and so end the wait in ask().
void ScheduleEditPage::onPressedOk()
{
    EditSchedulePageState::Outcome outcome = m_state.onPressedOk(m_command->text(), m_description->text(), m_limits);
    if (outcome.warning) {
        spawnGuarded(UtilWidgets::msgBox(this, *outcome.warning));
        return;
    }
    m_close(std::move(outcome.entries));
}
