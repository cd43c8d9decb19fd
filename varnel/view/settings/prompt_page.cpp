/*
 * Builds the modal editor for the prompt separators and runs it until it closes. Opening takes the
 * separators in force from the command line parser, each edit is copied from the editor into the
 * page's state, and Save hands that state to the config and the parser before closing. Cancel and
 * the frame's close button share one path, which asks before it drops changed text.
 */
#include "varnel/view/settings/prompt_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "varnel/putty/command_line_parser.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr QSize kContentSize{400, 300};
constexpr int kIconSize = 16;
constexpr int kVisibleLines = 10;

} // namespace

const QString PromptPage::kTooltip = QStringLiteral(
    "Device Name Separator:\n"
    "Define the separator for separating CLI command from prompt. \n"
    "One separator per row.\n"
    "The Varnel will check the separator in order until one matches, \n"
    "and the part after the matched separator is served as CLI command.");

const QString PromptPage::kDiscardQuestion = QStringLiteral(
    "Are you sure you want to discard the modification? All your changes for the device name separator will be "
    "lost.");

QCoro::Task<> PromptPage::show(QWidget* context, Services services)
{
    // Filled in by the builder, which has to run inside normalShowDialog(): the focus call below
    // already uses the pointer, before the dialog's result is awaited.
    PromptPage* page = nullptr;
    const auto build = [&services, &page](DialogCloser<bool> close) {
        page = new PromptPage(services, close);
        return page->framed();
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, context);
    // Open now: the editor takes the focus from the dialog's first control.
    page->m_editor->setFocus(Qt::OtherFocusReason);
    // Awaited only after the focus is set; waiting first would put off the focus call until the
    // dialog had closed.
    co_await std::move(shown);
}

PromptPage::PromptPage(Services services, DialogCloser<bool> close)
    : m_services(services)
    , m_state(CommandLineParser::spliters())
    , m_close(close)
    , m_editor(new QPlainTextEdit())
{
    setObjectName(QStringLiteral("promptPage"));
    setFixedSize(kContentSize);

    auto* label = new QLabel(QStringLiteral("Device name sperator:"));
    label->setTextFormat(Qt::PlainText);
    Themes::defaultTextStyle().applyTo(label);
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("promptInfo"));
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("info"), {kIconSize, kIconSize}));
    auto* heading = new QHBoxLayout();
    heading->setSpacing(6);
    heading->addWidget(label);
    heading->addWidget(WidgetSpec::normalTooltip(icon, kTooltip));
    heading->addStretch(1);

    m_editor->setObjectName(QStringLiteral("promptEditor"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlainText(m_state.text);
    WidgetSpec::listItemTextStyle().applyTo(m_editor);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_editor->setPalette(palette);
    // The document keeps its margin above and below the text, so it counts twice: ten lines of 16
    // pixels with a margin of 4 give 168. Without it the tenth line would be cut.
    const int margins = 2 * static_cast<int>(m_editor->document()->documentMargin());
    m_editor->setMaximumHeight(m_editor->fontMetrics().lineSpacing() * kVisibleLines + margins);
    // Connected after setPlainText(), so filling the editor does not write back to the state. From
    // here on the state follows each edit, which isChanged() and save() rely on.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_state.text = m_editor->toPlainText(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 10);
    layout->setSpacing(8);
    layout->addLayout(heading);
    layout->addWidget(UtilWidgets::normalBorder(m_editor));
    layout->addStretch(1);
}

QWidget* PromptPage::framed()
{
    // The buttons take plain callbacks, so the coroutine is started here and nobody awaits it.
    const auto cancel = [this] { spawnGuarded(onPressedCancel()); };
    return UtilWidgets::normalDialog(this, QStringLiteral("Define CLI Prompt Character"),
                                     {.actions = UtilWidgets::okCancelButtons(cancel, [this] { onPressedOk(); },
                                                                              QStringLiteral("Save")),
                                      .onPressedClose = cancel});
}

void PromptPage::onPressedOk()
{
    // Saved before closing, because closing may delete the page and its state with it.
    m_state.save(m_services.config, m_services.log);
    m_close(true);
}

QCoro::Task<> PromptPage::onPressedCancel()
{
    // The closer outlives the page, which closing its entry may delete.
    const DialogCloser<bool> close = m_close;
    if (m_state.isChanged()) {
        auto asking = UtilWidgets::msgBox(this, kDiscardQuestion, {.title = QStringLiteral("Confirmation"), .yesno = true});
        const bool discard = co_await std::move(asking);
        if (!discard)
            co_return;
    }
    // Past the wait only the local closer is used, no member. Unchanged text gets here without a
    // question.
    close.cancel();
}
