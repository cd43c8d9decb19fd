/*
 * Shows a fixed-size box with HTML text and sends clicked links to the URL opener. The static show
 * wraps the widget in the common dialog frame and waits for it to close. The constructor sets up
 * the text browser, lets the state object build the HTML from the configuration, and displays it
 * once; nothing refreshes it later.
 */
#include "varnel/view/settings/about_dialog.h"

#include <QDebug>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/platform/url_opener.h"

namespace {

constexpr QSize kContentSize{520, 290};
constexpr int kTextSize = 15;

} // namespace

QCoro::Task<> AboutDialog::show(QWidget* context, Services services)
{
    // The services are captured by reference; they are a by-value parameter of the coroutine and
    // so live in its frame until the box has closed.
    const auto build = [&services](DialogCloser<bool> close) {
        QWidget* ok = UtilWidgets::defaultButton([close] { close(true); });
        return UtilWidgets::normalDialog(new AboutDialog(services), QStringLiteral("About Corvane Varnel Client"),
                                         {.actions = {ok}});
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

AboutDialog::AboutDialog(Services services)
    : m_services(services)
    , m_text(new QTextBrowser())
{
    setObjectName(QStringLiteral("aboutDialog"));
    setFixedSize(kContentSize);
    m_text->setObjectName(QStringLiteral("aboutText"));
    // Links are ours to open: through the browser seam, never inside the box.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setFocusPolicy(Qt::NoFocus);
    // The viewport paints its own background, so it is switched off here as well as in the style
    // sheet.
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    m_text->document()->setDefaultFont(TextStyle::of(kTextSize).font);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Link, WidgetSpec::primaryColor());
    m_text->setPalette(palette);
    connect(m_text, &QTextBrowser::anchorClicked, this, &AboutDialog::onLinkClicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->addWidget(m_text);

    // The state's text is empty until getInfo has run, so this must come before setHtml.
    m_state.getInfo(m_services.config);
    m_text->setHtml(m_state.info);
}

void AboutDialog::onLinkClicked(const QUrl& url)
{
    qDebug().noquote() << "You clicked url " + url.toString();
    m_services.urlOpener.open(url);
}
