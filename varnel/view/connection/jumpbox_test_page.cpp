/*
 * Shows the running log of a jumpbox test and lends the test a message box for host-key questions.
 * The page creates a shared JumpboxTestPageState, starts it, and copies its log into the label on
 * every change. On closing, the state is handed to a task of its own and may outlive the page,
 * which is why the state's callbacks reach the page through a QPointer.
 */
#include "varnel/view/connection/jumpbox_test_page.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/decorated_box.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr QSize kContentSize{640, 480};

} // namespace

QCoro::Task<> JumpboxTestPage::show(QWidget* context, const Jumpbox& jumpbox, Services services)
{
    const auto build = [&jumpbox, &services](DialogCloser<bool> close) {
        // Moves the services out of the parameter, so build can serve one call only.
        return (new JumpboxTestPage(jumpbox, std::move(services), close))->framed();
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

JumpboxTestPage::JumpboxTestPage(const Jumpbox& jumpbox, Services services, DialogCloser<bool> close)
    : m_close(close)
    , m_text(new QLabel())
{
    setObjectName(QStringLiteral("jumpboxTestPage"));
    setFixedSize(kContentSize);
    m_text->setObjectName(QStringLiteral("testLog"));
    // Plain text keeps error texts and commands that contain markup from being rendered as such.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(true);
    auto* scroll = new QScrollArea();
    scroll->setWidget(m_text);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* box = new DecoratedBox(WidgetSpec::borderDecoration(), QMargins(15, 15, 0, 0), scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 20);
    layout->addWidget(box);

    QPointer<JumpboxTestPage> self(this);
    m_state = std::make_shared<JumpboxTestPageState>(
        jumpbox, JumpboxTestPageState::Services{.config = services.config,
                                                .log = services.log,
                                                .clients = std::move(services.clients),
                                                .askHostKey = [self](QString warning) -> QCoro::Task<bool> {
                                                    // With the page gone nobody can answer, and the
                                                    // question counts as refused.
                                                    if (!self)
                                                        co_return false;
                                                    auto asking = self->askHostKey(std::move(warning));
                                                    co_return co_await std::move(asking);
                                                },
                                                .onChanged = [self] {
                                                    if (self)
                                                        self->m_text->setText(self->m_state->log());
                                                }});
    // Runs after m_state is assigned, because the first log lines call onChanged, which reads the
    // log through m_state.
    m_state->initState();
}

// Covers a page that is destroyed without its close button. After that button the test is closed
// already, and this second call ends at once in close().
JumpboxTestPage::~JumpboxTestPage()
{
    endTest();
}

void JumpboxTestPage::endTest()
{
    // The task keeps the test until plink has gone; the dialog need not wait for that.
    spawnGuarded([](std::shared_ptr<JumpboxTestPageState> state) -> QCoro::Task<> {
        // The state comes in as a parameter, not a capture: parameters are kept in the coroutine's
        // frame, while captures would vanish with the temporary lambda at the first suspension.
        auto closing = state->close();
        co_await std::move(closing);
    }(m_state));
}

QWidget* JumpboxTestPage::framed()
{
    return UtilWidgets::normalDialog(this, QStringLiteral("Test Jumpbox"), {.onPressedClose = [this] {
                                                                                endTest();
                                                                                m_close.cancel();
                                                                            }});
}

// Cuts the warning before the first line that tells the user what to type and adds a question that
// suits Yes and No. For "The host key is not cached." followed by a line "Store key in cache?
// (y/n)", the second line goes and "Store the key in the cache and carry on connecting?" follows
// after a blank line.
QString JumpboxTestPage::hostKeyQuestionText(const QString& warning)
{
    // plink's own lines on what to type give way to the box's Yes and No.
    static const QRegularExpression typing(QStringLiteral("\\n(If you (trust|were expecting)|.*\\(y/n)"));
    const qsizetype cut = warning.indexOf(typing);
    // Looks at the whole warning, since the line that tells an update from a new key lies in the
    // part that is cut off.
    const QString question = warning.contains(QStringLiteral("Update cached key?"))
                                 ? QStringLiteral("Update the cached key and carry on connecting?")
                                 : QStringLiteral("Store the key in the cache and carry on connecting?");
    // Without a match the whole warning is kept.
    return (cut < 0 ? warning : warning.left(cut)).trimmed() + QStringLiteral("\n\n") + question;
}

QCoro::Task<bool> JumpboxTestPage::askHostKey(QString warning)
{
    auto asking = UtilWidgets::msgBox(this, hostKeyQuestionText(warning), {.title = QStringLiteral("Warning"), .yesno = true});
    co_return co_await std::move(asking);
}
