/*
 * Shows the login state by throwing its child widgets away and building them anew, either a login
 * button or a picture with an account button and menu. LoginStatus::changed drives this: the row
 * is rebuilt at once, then the avatar file of the current user is read and the row is rebuilt with
 * it. Name, profile and server address are read from the login status on each build, and the raw
 * avatar bytes are the only user data held between builds. The menu belongs to the account button,
 * so it lives exactly as long as the row it was built for.
 */
#include "varnel/view/home/home_login_state.h"

#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "varnel/model/login_status.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/util/string_helper.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"
#include "varnel/widget/util_functions.h"

namespace {

// Both picture sizes are the side of a square in pixels.
constexpr int kRowPicture = 24;
constexpr int kMenuPicture = 28;
// The three limits below go to StringHelper::ellipses. Whatever they cut off can still be read in
// the tooltips, which get the full texts.
constexpr qsizetype kButtonName = 15;
constexpr qsizetype kMenuName = 30;
constexpr qsizetype kProfileValue = 100;

// A row of the account menu that, chosen, only closes the menu.
class InfoRow : public QWidget {
public:
    InfoRow(QMenu* menu, QWidget* parent = nullptr) : QWidget(parent), m_menu(menu) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Accepting the release keeps it from travelling on to the menu as the parent widget.
        event->accept();
        if (m_menu)
            m_menu->close();
    }

private:
    // Turns null by itself if the menu is destroyed before the row.
    QPointer<QMenu> m_menu;
};

// Without the plain format a QLabel guesses the format from its text, so a name such as <b>x</b>
// would be drawn as bold x instead of as typed.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // Names and profile values come from the server.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* pictureLabel(const QPixmap& pixmap, int size)
{
    auto* label = new QLabel;
    label->setFixedSize(size, size);
    label->setPixmap(pixmap);
    return label;
}

} // namespace

HomeLoginState::HomeLoginState(const HomeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("homeLoginState"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    connect(&m_services.loginStatus, &LoginStatus::changed, this, &HomeLoginState::onLoginStatusChanged);
    // Draws the state as it is now without reading the avatar file, so a user who is already
    // logged in gets the user icon until loadAvatarImage runs.
    rebuild();
}

QMenu* HomeLoginState::menu() const
{
    return m_menu;
}

void HomeLoginState::onLoginPressed()
{
    openSavedLoginPage(m_services, this);
}

void HomeLoginState::onLogoutPressed()
{
    spawnGuarded(m_services.utilFunctions.logout(this));
}

void HomeLoginState::onLoginStatusChanged()
{
    // This first rebuild switches the row at once, with the avatar bytes still held from before.
    // The load that follows replaces or clears them and rebuilds a second time.
    rebuild();
    spawnGuarded(loadAvatarImage());
}

QCoro::Task<> HomeLoginState::loadAvatarImage()
{
    m_services.log.info(Logs::main, "load avatar image");
    const QString path = LoginStatus::avatarFile(m_services.fileSys, m_services.loginStatus.userId());
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        m_avatar = file.readAll();
        m_services.log.info(Logs::main, "refresh avatar image");
    } else {
        // Without this, a user who has no readable avatar file would be shown with the picture
        // loaded before.
        m_avatar.clear();
    }
    rebuild();
    co_return;
}

QPixmap HomeLoginState::picture(int size) const
{
    QPixmap avatar;
    // Covers both no bytes and bytes that cannot be decoded as an image; either way the icon takes
    // the picture's place at the same size.
    if (m_avatar.isEmpty() || !avatar.loadFromData(m_avatar))
        return CvIcons::pixmap(QStringLiteral("user"), {size, size}, WidgetSpec::primaryColor());
    QPixmap circle(size, size);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(0, 0, size, size);
    // The clip has to be set before the pixmap is drawn; the corners outside the circle then stay
    // transparent.
    painter.setClipPath(clip);
    // Scaling by expanding fills the square without distortion and lets the longer side run over.
    // An avatar of 100 by 50 at size 24 becomes 48 by 24, and as it is drawn from the top left
    // corner, its left 24 columns are seen.
    painter.drawPixmap(0, 0, avatar.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return circle;
}

void HomeLoginState::rebuild()
{
    // The old row goes when the event loop next runs: a press on it may be what changed the state.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Until the deferred deletion runs, the old widgets are still in the layout. Hiding them
        // makes the layout skip them, so old and new rows are not seen side by side.
        child->hide();
        child->deleteLater();
    }
    // The old menu is a child of the old button and goes with it. Clearing the pointer here keeps
    // menu() from handing it out, and leaves null when the login branch returns early.
    m_menu = nullptr;
    if (!m_services.loginStatus.isLogin()) {
        auto* login = new QPushButton(QStringLiteral("Login"), this);
        login->setObjectName(QStringLiteral("loginButton"));
        login->setFlat(true);
        WidgetSpec::normalTextButtonStyle(login);
        connect(login, &QPushButton::clicked, this, &HomeLoginState::onLoginPressed);
        layout()->addWidget(login);
        return;
    }
    QLabel* avatar = pictureLabel(picture(kRowPicture), kRowPicture);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setParent(this);
    layout()->addWidget(avatar);
    layout()->addWidget(buildMenu());
}

QToolButton* HomeLoginState::buildMenu()
{
    const QString name = m_services.loginStatus.userName();
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("accountButton"));
    button->setAutoRaise(true);
    auto* content = new QHBoxLayout(button);
    content->setContentsMargins(4, 0, 2, 0);
    content->setSpacing(2);
    QLabel* label = plainLabel(StringHelper::ellipses(name, kButtonName));
    label->setObjectName(QStringLiteral("accountName"));
    content->addWidget(label);
    content->addWidget(UtilWidgets::dropdownIcon());
    // A QToolButton works out its size from its own text and icon, and this one has neither. The
    // width must therefore come from the layout inside it, or the name would be squeezed.
    button->setMinimumWidth(content->sizeHint().width());
    button->setMinimumHeight(kRowPicture);
    WidgetSpec::normalTooltip(button, name);

    m_menu = new QMenu(button);
    m_menu->setObjectName(QStringLiteral("accountMenu"));
    // A press on the button while the menu is open closes it and does not open it again.
    m_menu->setAttribute(Qt::WA_NoMouseReplay);
    buildMenuItem(m_menu);
    // The handler's context is this widget, which outlives the button and its menu, so the menu is
    // held through a pointer that turns null when it is deleted.
    QPointer<QMenu> menu = m_menu;
    connect(button, &QToolButton::clicked, this, [button, menu] {
        if (!menu)
            return;
        // popup() returns at once, unlike exec(), so this handler never waits for the menu. The
        // menu opens with its corner at the button's lower left.
        if (menu->isVisible())
            menu->close();
        else
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

void HomeLoginState::buildMenuItem(QMenu* menu)
{
    const QString name = m_services.loginStatus.userName();
    // The row is a widget inside the menu and not a plain entry, so it has no triggered signal to
    // handle; InfoRow itself closes the menu on a click.
    auto* user = new InfoRow(menu);
    user->setObjectName(QStringLiteral("accountUser"));
    auto* userLayout = new QHBoxLayout(user);
    userLayout->setContentsMargins(12, 8, 12, 8);
    userLayout->setSpacing(5);
    QLabel* picture28 = pictureLabel(picture(kMenuPicture), kMenuPicture);
    picture28->setObjectName(QStringLiteral("accountPicture"));
    userLayout->addWidget(picture28);
    QLabel* userName = plainLabel(StringHelper::ellipses(name, kMenuName));
    userName->setObjectName(QStringLiteral("accountUserName"));
    QFont bold = userName->font();
    bold.setBold(true);
    userName->setFont(bold);
    userLayout->addWidget(userName, 1);
    WidgetSpec::normalTooltip(user, name);
    auto* userAction = new QWidgetAction(menu);
    // The action takes ownership of the row, and the menu owns the action as its parent, so all of
    // it is deleted with the menu.
    userAction->setDefaultWidget(user);
    menu->addAction(userAction);

    auto* infoAction = new QWidgetAction(menu);
    infoAction->setDefaultWidget(buildInfoItem(menu));
    menu->addAction(infoAction);
    menu->addSeparator();

    QAction* logout = menu->addAction(CvIcons::icon(QStringLiteral("file_logout"), {18, 18}), QStringLiteral("Log Out"));
    logout->setObjectName(QStringLiteral("accountLogOut"));
    connect(logout, &QAction::triggered, this, &HomeLoginState::onLogoutPressed);
}

// Gives one line for each of the six fields, in the same order as the tooltip. An empty value
// still gets its line, with only the label and a space, so the number of lines is fixed.
QStringList HomeLoginState::profileLines(const UserProfile& profile, const QString& serverUrl)
{
    const QList<std::pair<QString, QString>> rows = {
        {"Email:", profile.email},
        {"Phone Number:", profile.phoneNumber},
        {"Department:", profile.department},
        {"Description:", profile.description},
        {"Expired after:", profile.expireDate},
        {"Login Server:", serverUrl},
    };
    QStringList lines;
    for (const auto& [label, value] : rows)
        lines.append(label + ' ' + StringHelper::ellipses(value, kProfileValue));
    return lines;
}

QString HomeLoginState::profileTooltip(const UserProfile& profile, const QString& serverUrl)
{
    return "Email: " + profile.email + "\nPhone Number: " + profile.phoneNumber + "\nDepartment: " +
           profile.department + "\nDescription: " + profile.description + "\nExpired after: " + profile.expireDate +
           "\nLogin Server: " + serverUrl;
}

QWidget* HomeLoginState::buildInfoItem(QMenu* menu)
{
    const UserProfile& profile = m_services.loginStatus.userProfile();
    const QString server = m_services.loginStatus.serverUrl();
    auto* info = new InfoRow(menu);
    info->setObjectName(QStringLiteral("accountProfile"));
    auto* layout = new QVBoxLayout(info);
    layout->setContentsMargins(12, 4, 12, 8);
    layout->setSpacing(0);
    for (const QString& line : profileLines(profile, server)) {
        QLabel* label = plainLabel(line);
        QFont font = label->font();
        font.setPixelSize(14);
        label->setFont(font);
        // A line height of 1.5.
        label->setMinimumHeight(QFontMetrics(font).height() * 3 / 2);
        layout->addWidget(label);
    }
    WidgetSpec::normalTooltip(info, profileTooltip(profile, server));
    return info;
}
