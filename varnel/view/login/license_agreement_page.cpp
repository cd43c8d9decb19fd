/*
 * Asks the user to accept the license agreement in a dialog, and ends the process when they
 * decline and confirm it. The page holds the tick and the dialog's accept button, which refresh()
 * restyles together; onPressedOk() lets the dialog close only when the box is ticked and the
 * configuration has stored the answer. Cancel and the dialog's own close button take the same path
 * through onPressedCancel(), so closing the dialog is no way round the question.
 */
#include "varnel/view/login/license_agreement_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/platform/process_exit.h"
#include "varnel/widget/platform/url_opener.h"

namespace {

constexpr QSize kContentSize{600, 300};

QLabel* paragraph(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyle::of(14).font);
    return label;
}

} // namespace

// Completes when the dialog does and drops its result, since the accept button is what closes the
// dialog here, with true. A caller can simply wait for it and go on.
QCoro::Task<> LicenseAgreementPage::show(QWidget* context, LoginPageServices services)
{
    // The services are captured by reference; they are this coroutine's own parameter and live in
    // its frame until the dialog has been waited for.
    const auto build = [&services](DialogCloser<bool> close) {
        // Made before the page, because the page's constructor already styles it. Its own action
        // is empty; the real handler is connected below, once there is a page to ask.
        auto* accept = UtilWidgets::nonDefaultButton([] {}, QStringLiteral("I ACCEPT"));
        auto* page = new LicenseAgreementPage(services, accept);
        QObject::connect(accept, &QPushButton::clicked, page, [page, close] {
            // A press without the tick, or a failed write of the answer, leaves the dialog open.
            if (page->onPressedOk())
                close(true);
        });
        // The confirmation waits for an answer, so it runs as a task of its own and the click
        // returns at once.
        const auto cancel = [page] { spawnGuarded(page->onPressedCancel()); };
        QWidget* no = UtilWidgets::nonDefaultButton(cancel);
        return UtilWidgets::normalDialog(page, QStringLiteral("License Agreement"),
                                         {.actions = {no, accept}, .onPressedClose = cancel});
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, context);
    co_await std::move(shown);
}

// The accept button belongs to the dialog's row of actions; the page only keeps a pointer to it,
// and it must exist for as long as the tick can be toggled.
LicenseAgreementPage::LicenseAgreementPage(LoginPageServices services, QPushButton* accept)
    : m_services(services)
    , m_accept(accept)
    , m_tick(new QToolButton())
{
    setObjectName(QStringLiteral("licenseAgreementPage"));
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(paragraph(QStringLiteral(
        "Please read carefully the End User License Agreement (\"EULA\") that belongs to the license type you bought "
        "with your order form, perpetual or subscription, at the following address:")));
    const QUrl terms(QString::fromLatin1(kLegalTermsUrl));
    // The address is captured by value, since the local variable is gone by the time the link is
    // pressed.
    column->addWidget(new Link(terms.toString(), {.onPressed = [this, terms] { m_services.urlOpener.open(terms); }}));
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    m_tick->setObjectName(QStringLiteral("licenseTick"));
    m_tick->setAutoRaise(true);
    m_tick->setIconSize({20, 20});
    connect(m_tick, &QToolButton::clicked, this, &LicenseAgreementPage::onTick);
    row->addWidget(m_tick, 0, Qt::AlignTop);
    row->addWidget(paragraph(QStringLiteral(
        "I have read the Subscription Agreement or the Perpetual Agreement, whichever matches the license I bought, "
        "at the link above.\n\nDo you accept its terms?\n\nPress \"I ACCEPT\" to accept and continue opening the "
        "program, or \"Cancel\" to decline and close it.")), 1);
    column->addLayout(row);
    column->addStretch(1);
    QWidget* border = UtilWidgets::normalBorder(inner);
    border->setFixedSize(kContentSize);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 10);
    outer->addWidget(border);
    // Gives the tick its first icon and the accept button its first style, both for the unticked
    // state.
    refresh();
}

void LicenseAgreementPage::onTick()
{
    m_state.ticked = !m_state.ticked;
    refresh();
}

// The accept button keeps taking presses in both states; only its look follows the tick, and
// onPressedOk() does the refusing.
void LicenseAgreementPage::refresh()
{
    const QString icon = m_state.ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline");
    m_tick->setIcon(CvIcons::icon(icon, {20, 20}, WidgetSpec::primaryColor()));
    m_tick->setChecked(m_state.ticked);
    if (m_state.ticked)
        WidgetSpec::defaultButtonStyle(m_accept);
    else
        WidgetSpec::nonDefaultButtonStyle(m_accept);
}

bool LicenseAgreementPage::onPressedOk()
{
    if (!m_state.ticked)
        return false;
    return m_services.config.setLicenseAgreed();
}

// Only "Yes" leads to the exit; any other answer returns to the agreement with the tick as it was.
QCoro::Task<> LicenseAgreementPage::onPressedCancel()
{
    const QPointer<LicenseAgreementPage> self(this);
    UtilWidgets::MsgBoxOptions options;
    options.title = QStringLiteral("Confirmation");
    options.actions = [](DialogCloser<bool> close) {
        return QList<QWidget*>{UtilWidgets::defaultButton([close] { close(false); }, QStringLiteral("No")),
                               UtilWidgets::defaultButton([close] { close(true); }, QStringLiteral("Yes"))};
    };
    auto asking = UtilWidgets::msgBox(this, QStringLiteral("Are you sure you don't accept the License Agreement and exit the program?"),
                                      std::move(options));
    const bool yes = co_await std::move(asking);
    // The page may have been destroyed while the question was open, and the exit path uses its
    // services.
    if (yes && self)
        onDonotAccept();
}

void LicenseAgreementPage::onDonotAccept()
{
    // Logged before the exit call, after which this code can't count on running.
    m_services.log.info(Logs::main, "user not agreed license, exit process");
    m_services.processExit.exit(0);
}
