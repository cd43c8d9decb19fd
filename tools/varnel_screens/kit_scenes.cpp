/*
 * Builds the common dialogs, message boxes, toast, loading layer, menu and find box in fixed
 * states and turns each into a picture. kitScenes pairs a name with a function, and no widget
 * exists until that function is called. Except for the find box, which makes its own window, a
 * scene opens a sceneWindow, starts the widget over it and calls shoot while the locals that hold
 * both are still alive. The MessageBox scenes also set a home context outside the scene, so they
 * have to reset it before they return.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/varnel_screens/scene.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/find_box.h"
#include "varnel/widget/cv/group_box.h"
#include "varnel/widget/cv/loading.h"
#include "varnel/widget/cv/message_box.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

// Much longer than the other messages, to show how a box lays out a long text. The msgBox and the
// MessageBox error scenes share it, so their pictures can be compared word for word.
const QString kLongText = QStringLiteral(
    "The connection to core-sw-1 (10.0.1.1) was closed by the device while the login script was "
    "waiting for the password prompt. Check the credentials and the jumpbox of this connection.");

// The parameters are references, but [=] stores copies of the strings. The scene needs them: the
// temporaries that kitScenes passes are gone by the time render runs.
Scene msgBoxScene(const QString& name, const QString& title, bool yesno, const QString& text)
{
    return {name, [=] {
                auto window = sceneWindow();
                // Held in a named local so that the result lives until the picture is taken.
                // Locals are destroyed in reverse order, so it also goes before the window.
                auto shown = UtilWidgets::msgBox(window.get(), text, {.title = title, .yesno = yesno});
                return shoot(window.get());
            }};
}

// Takes a function that opens the box, not a box already opened, because opening has to wait until
// the home context is this scene's window. The function gets no window argument.
Scene messageBoxScene(const QString& name, std::function<QCoro::Task<bool>()> open)
{
    return {name, [=] {
                auto window = sceneWindow();
                MessageBox::setHomeContext(window.get());
                auto shown = open();
                QImage image = shoot(window.get());
                // Reset while the window still exists, since the window is destroyed on return and
                // the context must not outlast it.
                MessageBox::setHomeContext(nullptr);
                return image;
            }};
}

QImage dialogForm()
{
    auto window = sceneWindow({900, 640});
    // Receives the closer that ends the dialog with a bool result. The button handlers below copy
    // it, because the parameter itself is gone once build returns.
    const auto build = [](DialogCloser<bool> close) {
        auto* protocol = new QComboBox();
        protocol->addItems({QStringLiteral("SSH"), QStringLiteral("Telnet")});
        auto* port = new QLineEdit(QStringLiteral("22"));
        port->setFixedWidth(80);
        auto* form = new DialogItems({{QStringLiteral("Host Name"), nullptr, new QLineEdit(QStringLiteral("core-sw-1"))},
                                      {QStringLiteral("Protocol"), nullptr, protocol},
                                      {QStringLiteral("Port"), nullptr, port}},
                                     35, 110);
        // The password field keeps the default echo mode, so the bullets are its literal text and
        // not a masked password.
        auto* user = new DialogItems({{QStringLiteral("User Name"), nullptr, new QLineEdit(QStringLiteral("admin"))},
                                      {QStringLiteral("Password"), nullptr, new QLineEdit(QStringLiteral("••••••"))}},
                                     35, 98);
        auto* group = new GroupBox(QStringLiteral("Login"), user);
        auto* privileged = new QCheckBox(QStringLiteral("Enter privileged mode"));
        privileged->setChecked(true);
        auto* content = new QWidget();
        // With side margins of 15 each, the fixed width of 460 leaves 430 for the form, the group
        // and the check box.
        content->setFixedWidth(460);
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(15, 15, 15, 5);
        layout->addWidget(form);
        layout->addWidget(group);
        layout->addWidget(privileged);
        return UtilWidgets::normalDialog(content, QStringLiteral("New Connection"),
                                         {.actions = UtilWidgets::okCancelButtons([close] { close.cancel(); },
                                                                                  [close] { close(true); })});
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, window.get());
    return shoot(window.get());
}

QImage toast()
{
    auto window = sceneWindow();
    // Lives on the stack, so it has to stay in scope until shoot returns.
    ToastNotification toast;
    toast.show(window.get(), QStringLiteral("Batch Command Bar visible"));
    return shoot(window.get());
}

QImage loadingOverDialog()
{
    auto window = sceneWindow();
    // Opened before the loading starts, so that the spinner comes up over a window that already
    // has a dialog in it.
    auto below = UtilWidgets::msgBox(window.get(), QStringLiteral("Publishing the output to the incident."),
                                     {.title = QStringLiteral("Information")});
    Loading loading;
    auto spinner = loading.start(window.get());
    return shoot(window.get());
}

QImage popupMenu()
{
    auto window = sceneWindow();
    CVPopMenu menu;
    menu.addMenu(QStringLiteral("Rename"), [] {});
    menu.addMenu(QStringLiteral("Edit Connection"), [] {});
    menu.addMenu(QStringLiteral("Save as Favorite Connection"));
    menu.addMenu(QStringLiteral("Close"), [] {});
    // The position is given in window coordinates and mapped to the screen, because a menu is a
    // window of its own. shoot maps it back when it paints the menu into the picture.
    auto chosen = menu.popUp(window.get(), window->mapToGlobal(QPoint(260, 150)));
    QImage image = shoot(window.get());
    // Closed only after the shot, as shoot draws visible popups only. The search gives null when
    // the window has no QMenu below it.
    if (auto* popup = window->findChild<QMenu*>())
        popup->close();
    return image;
}

// The find box where the tab area puts it: over the terminal, 1 px from the top, 10 px from the right.
QImage findBox(bool found)
{
    QWidget window;
    window.resize(900, 240);
    auto* terminal = new QLabel(QStringLiteral("core-sw-1#show running-config | include vlan\nvlan 10\nvlan 20\ncore-sw-1#"),
                                &window);
    terminal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    terminal->setStyleSheet(QStringLiteral("background: black; color: white; font-family: 'DejaVu Sans Mono'; padding: 8px;"));
    terminal->setGeometry(window.rect());
    window.show();
    // Set before the box is built. The text belongs to FindBoxState and not to this box, so it
    // stays set after the scene, and each run assigns it again.
    FindBoxState::editController() = QStringLiteral("vlan 30");
    // Gives the same answer for whatever option it gets, so the result shown does not depend on
    // the terminal text. The box takes it for both of its search callbacks.
    const auto answer = [found](const FindBoxOption&) { return found; };
    auto* box = new FindBox(answer, answer, [] {}, &window);
    box->show();
    // Each branch sets off the search as a user would: a click on the match case button, which
    // also changes that button's state, or Return in the text field. The button is found by object
    // name, so a new name in FindBox has to be followed here.
    if (found)
        box->findChild<QToolButton*>(QStringLiteral("cvFind_match_case"))->click();
    else
        Q_EMIT box->findChild<QLineEdit*>()->returnPressed();
    // Sized after the search and before the move, because x is worked out from the final width: a
    // box 300 wide in the 900 wide window lands at x = 590.
    box->adjustSize();
    box->move(window.width() - box->width() - 10, 1);
    return shoot(&window);
}

} // namespace

// Names have to be unique across all areas, since the tool selects a scene by name and saves it as
// that name plus .png; a second scene of the same name would overwrite the first picture.
QList<Scene> kitScenes()
{
    return {
        msgBoxScene(QStringLiteral("msgbox-information"), QStringLiteral("Information"), false,
                    QStringLiteral("The output was saved to the device data history.")),
        msgBoxScene(QStringLiteral("msgbox-warning"), QStringLiteral("Warning"), false,
                    QStringLiteral("Please log in to Corvane Hubdeck first.")),
        msgBoxScene(QStringLiteral("msgbox-error"), QStringLiteral("Error"), false, kLongText),
        msgBoxScene(QStringLiteral("msgbox-confirmation"), QStringLiteral("Confirmation"), true,
                    QStringLiteral("Are you sure you want to disconnect all connections and exit the Varnel?")),
        messageBoxScene(QStringLiteral("messagebox-info"), [] { return MessageBox::info(QStringLiteral("Saved.")); }),
        messageBoxScene(QStringLiteral("messagebox-warn"),
                        [] { return MessageBox::warn(QStringLiteral("Please associate an incident before share.")); }),
        messageBoxScene(QStringLiteral("messagebox-error"), [] { return MessageBox::error(kLongText); }),
        messageBoxScene(QStringLiteral("messagebox-confirm"), [] {
            return MessageBox::confirm(QStringLiteral("This connection name \"core-sw-1\" already exists. Do you "
                                                      "still want to save this connection and replace the existing one?"));
        }),
        messageBoxScene(QStringLiteral("messagebox-notify"), [] { return MessageBox::notify(); }),
        messageBoxScene(QStringLiteral("messagebox-show-cancel"),
                        [] { return MessageBox::show(QStringLiteral("Apply the template?"), QStringLiteral("Apply")); }),
        {QStringLiteral("dialog-form"), dialogForm},
        {QStringLiteral("toast"), toast},
        {QStringLiteral("loading-over-dialog"), loadingOverDialog},
        {QStringLiteral("popup-menu"), popupMenu},
        {QStringLiteral("find-box"), [] { return findBox(true); }},
        {QStringLiteral("find-box-no-result"), [] { return findBox(false); }},
    };
}
