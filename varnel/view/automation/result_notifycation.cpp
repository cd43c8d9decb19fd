/*
 * Builds and shows a success dialog whose links open platform pages. The static show wraps the
 * widget in a dialog frame and waits for it to close, while each link starts onUrlPress as a
 * separate task. Such a task can outlast the widget, so the callbacks hold a QPointer and test it
 * before use.
 */
#include "varnel/view/automation/result_notifycation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "varnel/net/web_client.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kWidth = 540;
constexpr int kGap = 10;
constexpr int kLinkIndent = 50;

// A task that finishes at once, giving the callback in onUrlPress something to return when the
// dialog is gone.
QCoro::Task<> noBox()
{
    co_return;
}

} // namespace

QCoro::Task<> ResultNotifycation::show(QWidget* context, WebClient& web, QString text, QList<ItemData> items,
                                       Options options)
{
    // Capturing by reference works because this coroutine's frame, with its parameters, lives
    // until the dialog has closed.
    const auto build = [&](DialogCloser<bool> close) {
        auto* content = new ResultNotifycation(web, text, options.type, items);
        QWidget* ok = UtilWidgets::defaultButton([close] { close(true); });
        return UtilWidgets::normalDialog(content, options.title, {.actions = {ok}});
    };
    QCoro::Task<std::optional<bool>> shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

ResultNotifycation::ResultNotifycation(WebClient& web, const QString& text, ResultType type, QList<ItemData> items)
    : m_web(web)
    , m_type(type)
    , m_items(std::move(items))
{
    setObjectName(QStringLiteral("resultNotifycation"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(kGap);

    auto* head = new QHBoxLayout();
    head->setSpacing(kGap);
    head->addWidget(UtilWidgets::successfulIcon(), 0, Qt::AlignTop);
    auto* message = new QLabel(text);
    message->setObjectName(QStringLiteral("resultText"));
    // Plain text keeps any markup in the message from being interpreted.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(TextStyle::of(14, Qt::black, QFont::Bold).font);
    head->addWidget(message, 1);
    layout->addLayout(head);

    QPointer<ResultNotifycation> self(this);
    // Reads m_items because the items parameter was moved from in the initializer list. Each link
    // captures its index by value, and the tooltip carries the full title where the link shows at
    // most titleLimit characters.
    for (int i = 0; i < m_items.size(); ++i) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(kLinkIndent, 0, 0, 0);
        auto* link = new Link(m_items[i].title, {.maxLength = titleLimit, .onPressed = [self, i] {
                                                     if (self)
                                                         spawnGuarded(self->onUrlPress(i));
                                                 }});
        link->setObjectName(QStringLiteral("resultLink%1").arg(i));
        link->setToolTip(m_items[i].title);
        row->addWidget(link);
        row->addStretch(1);
        layout->addLayout(row);
    }
}

QCoro::Task<> ResultNotifycation::onUrlPress(int index)
{
    // An index outside the list is ignored, as the method is public and can be called without a
    // link.
    if (index < 0 || index >= m_items.size())
        co_return;
    const QPointer<ResultNotifycation> self(this);
    // The client may call this after the dialog has been destroyed, so it checks the pointer at
    // call time instead of capturing this.
    WebClient::WebMsgbox box = [self](QString text, StringWebRsp rsp) {
        return self ? UtilWidgets::webMsgbox(self, std::move(text), std::move(rsp)) : noBox();
    };
    QCoro::Task<> opening = m_web.openUrl(std::move(box), m_items[index].url);
    co_await std::move(opening);
}
