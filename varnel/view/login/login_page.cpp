/*
 * Covers the window with a login page and runs its ways to sign in: user name and password, a
 * launch ticket, a browser sign-on and a second factor. Fields write to m_state as typed and to
 * m_model as sent; the model makes the requests and refresh() brings the widgets in line with the
 * state. Starting an attempt raises m_generation, by which a late answer to an older one is
 * recognised. The coroutines hold the page by a QPointer and test it after waiting, as it may be
 * destroyed meanwhile. A successful login ends in closePage(), which runs the caller's callback
 * once.
 */
#include "varnel/view/login/login_page.h"

#include <QCoro/QCoroTimer>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"
#include "varnel/view/login/license_agreement_page.h"
#include "varnel/view/login/login_boxes.h"
#include "varnel/view/login/sso_provider_row.h"
#include "varnel/widget/cv/animations.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/gradient_text.h"
#include "varnel/widget/cv/loading.h"
#include "varnel/widget/cv/spinner.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/platform/url_opener.h"
#include "varnel/widget/web_msgbox.h"

using namespace std::chrono_literals;

namespace {

// Set by open() and cleared by closePage() or the destructor, so that one login page at most is
// shown in the process.
bool s_open = false;

constexpr QSize kPanelSize{690, 580};
// Half of the panel's 690 px. The banner, both forms and the distance of a slide use it, so it has
// to change together with kPanelSize.
constexpr int kHalfWidth = 345;
constexpr QSize kFieldSize{290, 36};
constexpr QSize kButtonSize{290, 40};
constexpr int kPanelRadius = 15;
// How long the address must rest after an edit before the server is asked for its sign-on
// providers.
constexpr auto kUrlDelay = 1000ms;
constexpr auto kStartDelay = 200ms;
constexpr auto kTimeoutDelay = 200ms;
constexpr auto kSlide = 300ms;

const QString kUrlEmpty = QStringLiteral("Please enter the correct Server URL and try again.");

QPixmap picture(const QString& name)
{
    return QPixmap(":/assets/images/" + name);
}

// The panel: white with rounded corners, the banner on its left half.
class LoginPanel : public QWidget {
public:
    explicit LoginPanel(QWidget* parent)
        : QWidget(parent)
        , m_banner(picture(QStringLiteral("login_banner.png")))
    {
        setFixedSize(kPanelSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kPanelRadius, kPanelRadius);
        // Clipping comes before any drawing, so the white ground and the banner are both cut to
        // the rounded corners.
        painter.setClipPath(shape);
        painter.fillRect(rect(), Qt::white);
        const QRect left(0, 0, kHalfWidth, height());
        painter.drawPixmap(left, m_banner.scaled(left.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }

private:
    QPixmap m_banner;
};

QLabel* plainLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    style.applyTo(label);
    return label;
}

// The hint and the icon overwrite whatever the options held there; the starting text and the
// callbacks are the caller's.
CVTextField* field(const QString& name, const QString& icon, const QString& hint, CVTextFieldOptions options)
{
    options.hintText = hint;
    options.prefixIcon = CvIcons::icon(icon, {18, 18}, Qt::gray);
    auto* made = new CVTextField(std::move(options));
    made->setObjectName(name);
    made->setFixedSize(kFieldSize);
    return made;
}

QWidget* orRow()
{
    auto* row = new QWidget();
    row->setFixedWidth(kFieldSize.width());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto line = [] {
        auto* divider = new QFrame();
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet("color: " + WidgetSpec::dividerColor().name());
        return divider;
    };
    layout->addWidget(line(), 1);
    layout->addWidget(plainLabel(QStringLiteral("Or"), TextStyle::of(14, Qt::gray)));
    layout->addWidget(line(), 1);
    return row;
}

QWidget* space(int height)
{
    auto* gap = new QWidget();
    gap->setFixedHeight(height);
    return gap;
}

// The box of the sign-on wait: its text, a spinner and "Back".
QWidget* ssoWaitBox(DialogEntry* entry)
{
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("ssoWaitBox"));
    box->setFixedSize(250, 250);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#ssoWaitBox { background: white; border-radius: 20px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(30, 30, 30, 30);
    column->addWidget(plainLabel(QStringLiteral("Waiting for authentication..."), TextStyle::of(14)), 0,
                      Qt::AlignHCenter);
    column->addWidget(new Spinner(90), 0, Qt::AlignHCenter);
    // Held weakly, so that a press on "Back" does nothing once the entry has been destroyed.
    QPointer<DialogEntry> open(entry);
    column->addWidget(UtilWidgets::nonDefaultButton(
                          [open] {
                              if (open)
                                  open->dismiss();
                          },
                          QStringLiteral("Back")),
                      0, Qt::AlignHCenter);
    return box;
}

} // namespace

// While a page is open, or without a context, the call returns at once and its onDone is never
// run. Otherwise the page becomes a child of the context's whole window, not of the context alone.
void LoginPage::open(QWidget* context, LoginPageServices services, LoginModel model, Done onDone)
{
    if (s_open || !context)
        return;
    s_open = true;
    auto* page = new LoginPage(context->window(), services, std::move(model), std::move(onDone));
    page->show();
    page->raise();
}

bool LoginPage::isOpen()
{
    return s_open;
}

LoginPage::LoginPage(QWidget* window, LoginPageServices services, LoginModel model, Done onDone)
    : QWidget(window)
    , m_services(services)
    , m_model(std::move(model))
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("loginPage"));
    m_services.log.info(Logs::main, "login page init");
    const QPointer<LoginPage> self(this);
    // The model's questions reach the page through a weak pointer; asked after the page is gone,
    // they answer false.
    m_model.askTrustCert = [self] { return askTrustCertOf(self); };
    m_model.askUseVersion = [self](QString local, QString server) {
        return askUseVersionOf(self, std::move(local), std::move(server));
    };
    // The state is filled before the panel is built, because the fields take their first text from
    // it.
    m_state.serverUrl = m_model.serverUrl;
    m_state.userName = m_model.userName;
    m_state.password = m_model.password;
    m_state.otpCode = m_model.otpCode;

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(buildPanel(), 0, Qt::AlignCenter);
    setGeometry(window->rect());
    window->installEventFilter(this);
    connect(&m_services.ipcServer, &IpcServer::changed, this, &LoginPage::onListenIpcRecvData);
    // Has to follow buildPanel(), which makes the widgets it shows and hides.
    refresh();
    // Put off to the event loop, so that the constructor returns and open() shows the page before
    // the first dialog or request.
    QTimer::singleShot(0, this, [this] { spawnGuarded(start()); });
}

// After closePage() the flag is no longer this page's: deletion comes later, and another page may
// have opened in between. Only a page destroyed without being closed clears it here.
LoginPage::~LoginPage()
{
    if (!m_closing)
        s_open = false;
}

// Keeps the page as large as the window it covers. The event is passed on, so the window still
// handles its own resize.
bool LoginPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LoginPage::paintEvent(QPaintEvent*)
{
    static const QPixmap background = picture(QStringLiteral("login_bg.png"));
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFF0B3D6B));
    if (background.isNull())
        return;
    // Scales the picture until it covers the page and centres the excess. On a page of 1280 x 800,
    // a 2000 x 1000 picture becomes 1600 x 800 and is drawn from x = -160.
    const QPixmap cover = background.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover);
}

QWidget* LoginPage::buildPanel()
{
    auto* panel = new LoginPanel(this);
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 90));
    panel->setGraphicsEffect(shadow);

    auto* left = new QWidget(panel);
    left->setGeometry(0, 0, kHalfWidth, kPanelSize.height());
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(40, 150, 40, 40);
    auto* logo = new QLabel();
    logo->setPixmap(picture(QStringLiteral("corvane.png")).scaled(250, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setFixedSize(250, 100);
    leftColumn->addWidget(logo, 0, Qt::AlignHCenter);
    QLabel* version = plainLabel(m_services.config.getProductVersion(), TextStyle::of(16, QColor(0xFF1E6FD9), QFont::DemiBold));
    version->setObjectName(QStringLiteral("loginVersion"));
    leftColumn->addWidget(version, 0, Qt::AlignHCenter);
    leftColumn->addStretch(1);

    // The right half shows one of two forms side by side, slid into view.
    auto* window = new QWidget(panel);
    // This child is one form wide and clips m_pages, which is two forms wide. Moving m_pages to x
    // = -345 therefore shows the code form in place of the login form.
    window->setGeometry(kHalfWidth, 0, kHalfWidth, kPanelSize.height());
    m_pages = new QWidget(window);
    m_pages->setGeometry(0, 0, 2 * kHalfWidth, kPanelSize.height());
    QWidget* loginForm = buildLoginForm();
    loginForm->setParent(m_pages);
    loginForm->setGeometry(0, 0, kHalfWidth, kPanelSize.height());
    QWidget* codeForm = buildCodeForm();
    codeForm->setParent(m_pages);
    codeForm->setGeometry(kHalfWidth, 0, kHalfWidth, kPanelSize.height());
    return panel;
}

QWidget* LoginPage::buildLoginForm()
{
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("loginForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(27, 50, 27, 30);
    column->setSpacing(14);
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setColorAt(0, QColor::fromRgba(0xFF000076));
    gradient.setColorAt(1, QColor::fromRgba(0xFF117AB7));
    column->addWidget(new GradientText(QStringLiteral("Welcome!"), TextStyle::of(32, Qt::black, QFont::Bold), gradient),
                      0, Qt::AlignHCenter);
    m_ssoSpace = space(70);
    column->addWidget(m_ssoSpace);

    auto* urlRow = new QHBoxLayout();
    urlRow->setSpacing(6);
    m_url = field(QStringLiteral("loginUrl"), QStringLiteral("cloud"), QStringLiteral("Server URL"),
                  {.text = m_state.serverUrl, .onChanged = [this](const QString& text) { onChangedUrl(text); }});
    m_url->setToolTip(QStringLiteral("Format: http://<address>. \nhttp://192.168.1.10\n"
                                     "If your protocol is https, enter the address directly."));
    urlRow->addWidget(m_url);
    auto* reload = new QToolButton();
    reload->setObjectName(QStringLiteral("loginRefresh"));
    reload->setAutoRaise(true);
    reload->setIcon(CvIcons::icon(QStringLiteral("refresh_dim"), {20, 20}));
    reload->setFixedSize(20, 20);
    // Asked for by the user, so this refresh reports its failures; the one after an edit of the
    // address stays quiet.
    connect(reload, &QToolButton::clicked, this, [this] { spawnGuarded(refreshSSO(true)); });
    urlRow->addWidget(reload);
    column->addLayout(urlRow);

    m_ssoBlock = new QWidget();
    m_ssoLayout = new QVBoxLayout(m_ssoBlock);
    m_ssoLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_ssoBlock, 0, Qt::AlignHCenter);
    m_orRow = orRow();
    column->addWidget(m_orRow, 0, Qt::AlignHCenter);

    // The name is kept as typed for the field and trimmed for the model, whereas the password
    // below goes to the model unchanged, since spaces may belong to it.
    m_user = field(QStringLiteral("loginUser"), QStringLiteral("person"), QStringLiteral("Username or Email"),
                   {.text = m_state.userName, .onChanged = [this](const QString& text) {
                        m_state.userName = text;
                        m_model.userName = text.trimmed();
                    }});
    column->addWidget(m_user, 0, Qt::AlignHCenter);
    m_password = field(QStringLiteral("loginPassword"), QStringLiteral("lock"), QStringLiteral("Password"),
                       {.text = m_state.password, .obscureText = true,
                        .onChanged = [this](const QString& text) {
                            m_state.password = text;
                            m_model.password = text;
                        },
                        .onSubmitted = [this](const QString&) { spawnGuarded(onPressedLogin()); }});
    column->addWidget(m_password, 0, Qt::AlignHCenter);
    m_login = UtilWidgets::defaultButton([this] { spawnGuarded(onPressedLogin()); }, QStringLiteral("Log In"));
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setFixedSize(kButtonSize);
    column->addWidget(m_login, 0, Qt::AlignHCenter);
    m_afterLogin = space(50);
    column->addWidget(m_afterLogin);
    column->addStretch(1);
    return form;
}

QWidget* LoginPage::buildCodeForm()
{
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("codeForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(27, 90, 27, 30);
    column->setSpacing(14);
    m_greeting = new ElidedLabel(QString());
    m_greeting->setObjectName(QStringLiteral("otpGreeting"));
    TextStyle::of(16).applyTo(m_greeting);
    column->addWidget(m_greeting);
    QLabel* prompt = plainLabel(QStringLiteral("Enter verification code shown on App:"), TextStyle::of(16, Qt::black, QFont::Bold));
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    m_code = new CVTextField({.onChanged = [this](const QString& text) {
                                  m_state.otpCode = text;
                                  m_model.otpCode = text.trimmed();
                              },
                              .onSubmitted = [this](const QString&) {
                                  // The check runs on by itself, and the field takes the focus
                                  // back at once, so a refused code can be typed anew.
                                  spawnGuarded(onPressedVerifyOtp());
                                  m_code->lineEdit()->setFocus();
                              },
                              .hintText = QStringLiteral("Code...")});
    m_code->setObjectName(QStringLiteral("otpCode"));
    m_code->setFixedSize(kFieldSize);
    column->addWidget(m_code);
    m_verifyFailed = plainLabel(QStringLiteral("Two-Factor Authentication failed."), TextStyle::of(14, Qt::red));
    m_verifyFailed->setObjectName(QStringLiteral("otpFailed"));
    column->addWidget(m_verifyFailed);
    auto* help = new QHBoxLayout();
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("help"), {16, 16}, Qt::gray));
    WidgetSpec::normalTooltip(icon,
                              QStringLiteral("Please contact System Admin to help with two-factor authentication \n"
                                             "issues, e.g., reset two-factor authentication."),
                              100);
    help->addWidget(icon);
    help->addWidget(plainLabel(QStringLiteral("Having problems?"), TextStyle::of(12, Qt::gray)));
    help->addStretch(1);
    column->addLayout(help);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // Goes back without clearing the code; showOtpForm() empties it before the form is shown
    // again.
    buttons->addWidget(UtilWidgets::nonDefaultButton([this] { slideTo(0); }));
    buttons->addWidget(UtilWidgets::defaultButton([this] { spawnGuarded(onPressedVerifyOtp()); }, QStringLiteral("Verify")));
    column->addLayout(buttons);
    return form;
}

// Makes the widgets match the state and can be called at any time after the panel is built. With
// providers listed and ssoOnly false, it shows the providers, the "Or" row and the fields; with
// ssoOnly true, the fields, the login button and the "Or" row are hidden.
void LoginPage::refresh()
{
    const bool ssoOnly = m_state.ssoOnly;
    const bool listed = !m_state.ssoServers.isEmpty();
    m_ssoSpace->setVisible(ssoOnly);
    // The provider block is made anew for each list.
    while (QLayoutItem* item = m_ssoLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (listed) {
        m_ssoLayout->addWidget(plainLabel(QStringLiteral("Log in with:"), TextStyle::of(14, Qt::black, QFont::DemiBold)));
        m_ssoLayout->addWidget(new SsoProviderRow(m_state.ssoServers, [this](int index) { spawnGuarded(onTapSSO(index)); }));
        if (ssoOnly)
            m_ssoLayout->addWidget(space(100));
    }
    m_ssoBlock->setVisible(listed);
    m_orRow->setVisible(listed && !ssoOnly);
    m_user->setVisible(!ssoOnly);
    m_password->setVisible(!ssoOnly);
    m_login->setVisible(!ssoOnly);
    m_afterLogin->setVisible(listed && !ssoOnly);
    m_greeting->setText(LoginPageState::greeting(m_model.userName));
    m_verifyFailed->setVisible(m_state.lastVerifyFailed);
}

// Page 0 puts the forms at x = 0 and page 1 at x = -345. When the duration is zero they jump
// there.
void LoginPage::slideTo(int page)
{
    m_state.page = page;
    const QPoint target(-page * kHalfWidth, 0);
    const std::chrono::milliseconds duration = Animations::duration(kSlide);
    if (duration.count() == 0) {
        m_pages->move(target);
    } else {
        auto* slide = new QPropertyAnimation(m_pages, "pos", m_pages);
        slide->setDuration(static_cast<int>(duration.count()));
        slide->setEasingCurve(QEasingCurve::InOutCubic);
        // No start value is set, so the slide begins wherever the forms are now, even in the
        // middle of an earlier slide.
        slide->setEndValue(target);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Only the code form takes the focus, as it has a single field to fill.
    if (page == 1)
        m_code->lineEdit()->setFocus();
}

// Nothing is sent before the license is agreed to. After that a launch ticket logs in directly,
// and only without one does the page wait briefly and ask for the sign-on providers.
QCoro::Task<> LoginPage::start()
{
    const QPointer<LoginPage> self(this);
    if (!m_services.config.getLicenseAgreed()) {
        auto agreeing = LicenseAgreementPage::show(this, m_services);
        co_await std::move(agreeing);
        if (!self)
            co_return;
    }
    // Read after the license dialog, so a launch that came in while it was open is seen here.
    const std::optional<LaunchInfo>& launch = m_services.ipcServer.launchInfo();
    if (launch && !launch->ticket.isEmpty()) {
        co_await autoLogin(*launch);
        co_return;
    }
    co_await QCoro::sleepFor(Timings::scaled(kStartDelay));
    if (self)
        co_await refreshSSO(false);
}

// Starts an attempt: shows its indicator and gives it the next generation. If attempt 4 is still
// running, the new one becomes 5, and followed() is false for 4 when its answer arrives. With
// cancels set, closing the indicator also cancels the model's request.
LoginPage::Busy LoginPage::beginLoading(bool cancels)
{
    // A newer attempt takes over: the older one stops and its indicator goes.
    if (m_busy && m_busy->loading->shown() && !m_busy->loading->dismissed()) {
        m_model.cancel();
        spawnGuarded(m_busy->loading->end());
    }
    Busy busy{std::make_shared<Loading>(), ++m_generation};
    m_busy = busy;
    m_state.loading = true;
    auto closed = busy.loading->start(this, true, 100);
    // The watch gets the page as a weak pointer, because the indicator can close after the page
    // has been destroyed.
    spawnGuarded(watchBusy(QPointer<LoginPage>(this), busy, cancels, std::move(closed)));
    return busy;
}

// Resumes however the indicator was closed. If a newer attempt has begun, the loading flag and the
// model's request belong to that one and are left alone; otherwise the flag is cleared, and the
// request is cancelled only when the user did the closing.
QCoro::Task<> LoginPage::watchBusy(QPointer<LoginPage> page, Busy busy, bool cancels, QCoro::Task<bool> closed)
{
    co_await std::move(closed);
    if (!page || busy.generation != page->m_generation)
        co_return;
    page->m_state.loading = false;
    if (cancels && busy.loading->closedByUser())
        page->m_model.cancel();
}

// The copy of Busy shares the indicator and keeps it alive until its end has completed.
QCoro::Task<> LoginPage::endLoading(Busy busy)
{
    co_await busy.loading->end();
}

// Tells whether an answer still matters: the attempt is the newest and the user has not closed its
// indicator.
bool LoginPage::followed(const Busy& busy) const
{
    return busy.generation == m_generation && !busy.loading->closedByUser();
}

// Runs one request under the indicator and returns its answer. An empty result means that there is
// nothing to show: the step gave none, the user cancelled, a newer attempt took over or the page
// is gone. Callers end quietly on it.
template <typename Rsp>
QCoro::Task<std::optional<Rsp>> LoginPage::runStep(std::function<QCoro::Task<std::optional<Rsp>>()> step)
{
    const QPointer<LoginPage> self(this);
    const Busy busy = beginLoading();
    auto running = step();
    const std::optional<Rsp> rsp = co_await std::move(running);
    if (!self || !followed(busy))
        co_return std::nullopt;
    // The indicator is ended before the answer is returned, so an error box does not open while it
    // is still up. Waiting for that gives the page another chance to go, hence the second test.
    co_await endLoading(busy);
    if (!self)
        co_return std::nullopt;
    co_return rsp;
}

// Runs the step and, if the server's certificate was refused and the user then trusts it, runs the
// same step once more. A second certificate error is returned like any other failure, so the
// question can't repeat without end.
QCoro::Task<std::optional<LoginRsp>> LoginPage::runLogin(Step step)
{
    const QPointer<LoginPage> self(this);
    std::optional<LoginRsp> rsp = co_await runStep<LoginRsp>(step);
    if (!self || !rsp || !rsp->isCertError())
        co_return rsp;
    const bool trusted = co_await trust(*rsp);
    if (!self || !trusted)
        co_return std::nullopt;
    co_return co_await runStep<LoginRsp>(step);
}

QCoro::Task<bool> LoginPage::trust(WebRsp failed)
{
    // The fingerprint is stored first, because the response is moved away on the next line and the
    // question, which comes back through the model's hook, reads it from here.
    m_refusedSha256 = failed.refusedCertificate ? failed.refusedCertificate->sha256 : QString();
    auto asking = m_model.handleTrust(std::move(failed));
    co_return co_await std::move(asking);
}

// Static, so that it can be called when the page no longer exists; a missing page counts as a
// refusal.
QCoro::Task<bool> LoginPage::askTrustCertOf(QPointer<LoginPage> page)
{
    if (!page)
        co_return false;
    co_return co_await page->askTrustCert();
}

QCoro::Task<bool> LoginPage::askUseVersionOf(QPointer<LoginPage> page, QString localVersion, QString serverVersion)
{
    if (!page)
        co_return false;
    co_return co_await page->askUseVersion(std::move(localVersion), std::move(serverVersion));
}

QCoro::Task<bool> LoginPage::askTrustCert()
{
    return LoginBoxes::trustCert(this, m_model.serverUrl, m_refusedSha256);
}

QCoro::Task<bool> LoginPage::askUseVersion(QString localVersion, QString serverVersion)
{
    // The link's handler refers to the opener itself and not to the page, so it needs nothing of
    // the page when clicked.
    UrlOpener& opener = m_services.urlOpener;
    const QUrl download(m_services.config.getDownloadWebsiteUrl() + "/?platform=2");
    return LoginBoxes::useVersion(this, std::move(localVersion), std::move(serverVersion), download,
                                  [&opener](const QUrl& url) { opener.open(url); });
}

// Does not wait for the box to be closed; the caller goes on at once.
void LoginPage::showErrorDialog(const QString& text)
{
    UtilWidgets::MsgBoxOptions options;
    options.title = QStringLiteral("Warning");
    spawnGuarded(UtilWidgets::msgBox(this, text, std::move(options)));
}

// The context is a parameter because a failed browser sign-on shows its error over the window,
// after the page has closed.
void LoginPage::showLoginError(QWidget* context, const WebRsp& rsp)
{
    spawnGuarded(UtilWidgets::webMsgbox(context, QStringLiteral("Failed to login."), rsp));
}

// Checks the address, the user name and the password in this order and stops at the first that
// fails, so one press gives one message and sends nothing until all three pass.
QCoro::Task<> LoginPage::onPressedLogin()
{
    if (m_model.serverUrl.isEmpty()) {
        showErrorDialog(kUrlEmpty);
        co_return;
    }
    if (!m_model.checkUsername()) {
        showErrorDialog(QStringLiteral("Please enter the correct username and try again."));
        co_return;
    }
    if (!m_model.checkPassword()) {
        showErrorDialog(QStringLiteral("Please enter the correct password and try again."));
        co_return;
    }
    const QPointer<LoginPage> self(this);
    // Kept as a function rather than a running task, so that runLogin() can start the request
    // again after a certificate is trusted.
    const Step step = [this] { return m_model.login(); };
    const std::optional<LoginRsp> rsp = co_await runLogin(step);
    if (!self || !rsp)
        co_return;
    if (!rsp->hasError()) {
        m_services.log.info(Logs::main, "login succ");
        closePage();
        co_return;
    }
    onLoginFailed(*rsp);
}

// Not each failed answer is an error to show: it may ask to set up the second factor or to enter a
// code. Set-up is tested first and wins when both are asked for.
void LoginPage::onLoginFailed(const LoginRsp& rsp)
{
    if (rsp.needMfaInit)
        spawnGuarded(showMfaNotice(rsp));
    else if (rsp.needOtp)
        showOtpForm(rsp);
    else
        showLoginError(this, rsp);
}

QCoro::Task<> LoginPage::autoLogin(LaunchInfo launch)
{
    // A launch is told at the start and by its notice: its ticket logs in once.
    if (launch.ticket == m_autoLoginTicket)
        co_return;
    // Remembered before the first wait, so a second call with the same ticket returns even while
    // this attempt is running. A failed ticket is not tried again either.
    m_autoLoginTicket = launch.ticket;
    m_services.log.info(Logs::main, "auto login");
    const QPointer<LoginPage> self(this);
    const Step step = [this, launch] { return m_model.autoLogin(launch); };
    const std::optional<LoginRsp> rsp = co_await runLogin(step);
    if (!self || !rsp)
        co_return;
    if (rsp->hasError()) {
        showLoginError(this, *rsp);
        co_return;
    }
    m_services.log.info(Logs::main, "auto login succ");
    closePage();
}

// A new launch replaces what was typed. Model, state and fields are set to its address and user,
// and the password is emptied, since it was typed for the earlier entries.
void LoginPage::onListenIpcRecvData()
{
    m_services.log.info(Logs::main, "login page got ipc data");
    const std::optional<LaunchInfo>& launch = m_services.ipcServer.launchInfo();
    if (!launch)
        return;
    m_model.serverUrl = launch->cliSvrBase;
    m_model.userName = launch->userName;
    m_model.password.clear();
    m_state.serverUrl = m_model.serverUrl;
    m_state.userName = m_model.userName;
    m_state.password.clear();
    m_url->setText(m_state.serverUrl);
    m_user->setText(m_state.userName);
    m_password->setText(QString());
    refresh();
    spawnGuarded(autoLogin(*launch));
}

QCoro::Task<> LoginPage::showMfaNotice(LoginRsp rsp)
{
    const QPointer<LoginPage> self(this);
    m_services.log.info(Logs::main, "require mfa init, allow skip " + QString::number(rsp.allowSkipDays) + " days");
    // The token is in place before the question, ready for the request that follows when the user
    // skips the set-up.
    m_services.web.setAccessToken(rsp.accessToken);
    const QUrl setup(LoginModel::makeUrl(m_services.web.clientServerUrl()) + "/desktop.html");
    UrlOpener& opener = m_services.urlOpener;
    // A response without a message gives an empty text, and the notice then shows only the link to
    // the set-up page.
    const bool skip = co_await LoginBoxes::mfaInit(this, rsp.errorMessage.value_or(QString()), setup,
                                                   rsp.allowSkipDays, [&opener](const QUrl& url) { opener.open(url); });
    if (skip && self)
        co_await onPressedSkipMfaInit();
}

// Clears the last code and its failure line before sliding over, so that each challenge starts
// with an empty form.
void LoginPage::showOtpForm(const LoginRsp& rsp)
{
    m_services.web.setAccessToken(rsp.accessToken);
    m_state.lastVerifyFailed = false;
    m_model.otpCode.clear();
    m_state.otpCode.clear();
    m_code->setText(QString());
    refresh();
    slideTo(1);
}

QCoro::Task<> LoginPage::onPressedVerifyOtp()
{
    // The code is read from the model when the step runs, which is already trimmed.
    const std::function<QCoro::Task<LoginVerifyOtpRsp>()> step = [this] { return m_model.verifyOtp(m_model.otpCode); };
    co_await runTwoFactor(step);
}

QCoro::Task<> LoginPage::onPressedSkipMfaInit()
{
    const std::function<QCoro::Task<LoginVerifyOtpRsp>()> step = [this] { return m_model.skipMfaInit(); };
    co_await runTwoFactor(step);
}

// Shared by the code check and the skipped set-up. It does not ask followed(), so unlike runStep()
// it passes on the answer after the user has closed the indicator.
QCoro::Task<> LoginPage::runTwoFactor(std::function<QCoro::Task<LoginVerifyOtpRsp>()> step)
{
    const QPointer<LoginPage> self(this);
    // Closing the indicator does not stop a two-factor step: its result is handled all the same.
    const Busy busy = beginLoading(false);
    auto running = step();
    const LoginVerifyOtpRsp rsp = co_await std::move(running);
    if (!self)
        co_return;
    co_await endLoading(busy);
    if (self)
        co_await finishTwoFactor(rsp);
}

// Sorts the answer in a fixed order: a wrong code keeps the form open with its red line, a
// timed-out session leads back to the login form, another error is shown in a box, and only then
// is the login completed.
QCoro::Task<> LoginPage::finishTwoFactor(LoginVerifyOtpRsp rsp)
{
    const QPointer<LoginPage> self(this);
    m_state.lastVerifyFailed = rsp.invalidCode;
    // Also hides the red line of an earlier wrong code when this answer has another outcome.
    refresh();
    if (rsp.invalidCode)
        co_return;
    if (rsp.sessionTimeout) {
        UtilWidgets::MsgBoxOptions options;
        options.title = QStringLiteral("Information");
        co_await UtilWidgets::msgBox(this, QStringLiteral("Session timeout! Please log in again."), std::move(options));
        if (!self)
            co_return;
        co_await QCoro::sleepFor(Timings::scaled(kTimeoutDelay));
        if (self)
            slideTo(0);
        co_return;
    }
    if (rsp.hasError()) {
        showLoginError(this, rsp);
        co_return;
    }
    m_services.log.info(Logs::main, "login succ");
    // The openers go on from a complete login: the user and the tenants are set first.
    std::optional<QString> failure;
    // The exception's text is carried out of the handler, so the page is tested once for both
    // outcomes before its members are used again.
    try {
        co_await m_model.onLoginSucc(QString(), rsp.accessToken);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        // The response itself had no error; it is given the failure's text so that the usual error
        // box can show it.
        rsp.errorMessage = *failure;
        showLoginError(this, rsp);
        co_return;
    }
    closePage();
}

// Waits for a pause in typing. Three quick edits take counts 1, 2 and 3 and start three timers,
// but only the last finds its count still current and asks the server. The model gets the address
// at once, so a login pressed before the pause ends already uses it.
void LoginPage::onChangedUrl(const QString& text)
{
    m_state.serverUrl = text;
    const int count = ++m_state.urlEditCount;
    m_model.serverUrl = text.trimmed();
    QTimer::singleShot(Timings::scaled(kUrlDelay), this, [this, count] {
        if (count == m_state.urlEditCount)
            spawnGuarded(refreshSSO(false));
    });
}

// Asks the server for its sign-on providers and then for its login type. Only a loud call shows
// errors or asks about a certificate; retry allows that question once.
QCoro::Task<> LoginPage::refreshSSO(bool loud, bool retry)
{
    const QPointer<LoginPage> self(this);
    // Only the newest refresh shows what it found: an older reply is for an address since edited.
    const int run = ++m_refreshRun;
    // The list is emptied before the request, so providers of the previous address can't be chosen
    // while the answer is awaited.
    m_state.ssoServers.clear();
    if (m_model.serverUrl.isEmpty()) {
        if (loud)
            showErrorDialog(kUrlEmpty);
        refresh();
        co_return;
    }
    m_model.initWeb();
    auto asking = m_model.getSSOInfo();
    const RspGetSSO rsp = co_await std::move(asking);
    if (!self || run != m_refreshRun)
        co_return;
    if (rsp.hasError()) {
        // After a yes the refresh starts over with retry off, so a second certificate error is
        // reported and not asked about again. An address edited during the question has raised the
        // run number, and the answer is then not acted on.
        if (rsp.isCertError() && loud && retry) {
            const bool trusted = co_await trust(rsp);
            if (self && trusted && run == m_refreshRun)
                co_await refreshSSO(true, false);
            co_return;
        }
        if (loud)
            spawnGuarded(UtilWidgets::webMsgbox(this, QStringLiteral("Failed to retrieve the SSO Information."), rsp));
        refresh();
        co_return;
    }
    // Shown before the login type is known, so the providers stay usable if the second request
    // fails.
    m_state.ssoServers = rsp.servers;
    refresh();
    auto typing = m_services.web.getLoginType();
    const LoginTypeRsp type = co_await std::move(typing);
    if (!self || run != m_refreshRun)
        co_return;
    if (type.hasError()) {
        if (loud)
            spawnGuarded(UtilWidgets::webMsgbox(this, QStringLiteral("Failed to retrieve the Login Type."), type));
    } else {
        m_state.ssoOnly = type.ssoOnly;
    }
    refresh();
}

QCoro::Task<> LoginPage::onTapSSO(int index)
{
    // The row on screen can be older than the list, which refreshSSO() empties before its answer
    // arrives. A tap on provider 1 then finds a size of 0 and does nothing.
    if (index < 0 || index >= m_state.ssoServers.size())
        co_return;
    const QString ticket = m_model.openSso(m_state.ssoServers.at(index));
    if (ticket.isEmpty()) {
        showErrorDialog(QStringLiteral("Failed to open the browser."));
        co_return;
    }
    m_state.ssoTicket = ticket;
    co_await waitSsoLogin(ticket);
}

// Waits in a box while the model polls for the token of a sign-on done in the browser, then logs
// in with that token. "Back", a click outside and the time limit all close the box, which cancels
// the polling; no token comes back then, and the method ends without a message.
QCoro::Task<> LoginPage::waitSsoLogin(QString ticket)
{
    const QPointer<LoginPage> self(this);
    DialogEntry* entry = DialogHost::of(this).push({.closeByOutside = true});
    entry->setContent(ssoWaitBox(entry));
    const QPointer<DialogEntry> wait(entry);
    // Takes a generation without an indicator of its own, so an answer to an earlier attempt is no
    // longer followed.
    const int generation = ++m_generation;
    // The limit is the entry's own: it acts on this attempt only.
    QTimer::singleShot(Timings::scaled(LoginModel::kSsoPollLimit), entry, [wait] {
        if (wait && wait->isOpen())
            wait->dismiss();
    });
    connect(entry, &DialogEntry::closed, this, [this, generation] {
        // A closing reported late must not cancel the next request. If the wait is generation 7
        // and the login with the token has begun as 8, nothing is cancelled.
        if (generation == m_generation)
            m_model.cancel();
    });
    auto polling = m_model.waitSsoToken(ticket, Timings::scaled(LoginModel::kSsoPollInterval),
                                        Timings::scaled(LoginModel::kSsoPollLimit));
    const std::optional<QString> token = co_await std::move(polling);
    if (!self)
        co_return;
    // The box may have closed already, by the user or by the limit, so it is dismissed only if
    // still open.
    if (wait && wait->isOpen())
        wait->dismiss();
    if (!token)
        co_return;
    // Named: a temporary with a capture in a co_await expression would be destroyed twice.
    const std::function<QCoro::Task<std::optional<WebRsp>>()> step = [this, accessToken = *token] {
        return m_model.ssoLogin(accessToken);
    };
    const std::optional<WebRsp> rsp = co_await runStep<WebRsp>(step);
    if (!self || !rsp)
        co_return;
    if (!rsp->hasError()) {
        m_services.log.info(Logs::main, "sso login succ");
        closePage();
        co_return;
    }
    // Taken before the page closes, because the error has to outlive it and needs the window as
    // its context. The page closes here on failure too, and its callback runs.
    QWidget* over = parentWidget();
    closePage();
    if (!rsp->isCertError())
        showLoginError(over, *rsp);
}

// Ends the page once, however many paths reach it; later calls return at the first test.
void LoginPage::closePage()
{
    if (m_closing)
        return;
    m_closing = true;
    // Cleared before the callback runs, so the callback can open a new login page.
    s_open = false;
    // The page lives on until the event loop deletes it; without this, a launch arriving in
    // between would start a login on a closed page.
    disconnect(&m_services.ipcServer, nullptr, this, nullptr);
    hide();
    // Deleted later, because the callers are the page's own handlers and coroutines, which are
    // still running.
    deleteLater();
    // The callback is moved out before it is called, which leaves the member empty and makes a
    // second run impossible.
    if (Done done = std::exchange(m_onDone, {}))
        done();
}
