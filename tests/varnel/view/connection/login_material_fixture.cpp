/*
 * Operates the login-material dialogs through mouse and key events and reads back what they show.
 * Most helpers look up widgets by object name in whichever dialog is on top at that moment, so the
 * same call reaches another dialog once one opens above. Setup builds the window and loads the
 * tenants, and teardown removes the window before the domain manager and the server data its
 * dialogs work with.
 */
#include "tests/varnel/view/connection/login_material_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/cv/table_view_controller.h"

void LoginMaterialFixture::SetUp()
{
    ServerDataFixture::SetUp();
    UiProbe::prepare();
    // The pointer is parked off the screen so that no widget starts out hovered.
    QCursor::setPos(-100, -100);
    window = UiProbe::makeWindow();
    domains = std::make_unique<TenantDomainMgr>(core.log);
    awaitTask(domains->loadTenants(*web));
    // The requests made by loading the tenants are dropped, so later counts cover just what the
    // test causes.
    server->clearRequests();
}

void LoginMaterialFixture::TearDown()
{
    window.reset();
    // Widgets queued with deleteLater go now, while domains still exists; left in the queue they
    // could outlive it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    domains.reset();
    ServerDataFixture::TearDown();
}

LoginMaterialServices LoginMaterialFixture::services()
{
    // The scope is read through a callback, so a later change to selected shows up at the next
    // call.
    return {*web, *domains, files, [this] { return selected; }};
}

bool LoginMaterialFixture::waitForTop(const QString& title) const
{
    return waitUntil([this, &title] { return topTitle() == title; });
}

void LoginMaterialFixture::answer(const QString& title, const QString& text, const QString& button)
{
    ASSERT_TRUE(waitForTop(title)) << "top: " << topTitle().toStdString() << " wanted: " << text.toStdString();
    // A wrong text is recorded but not fatal, so the box is still answered and does not block the
    // rest of the test.
    EXPECT_EQ(UiProbe::dialogText(top()), text);
    ASSERT_TRUE(UiProbe::clickButton(top(), button));
    QCoreApplication::processEvents();
}

void LoginMaterialFixture::pressClose() const
{
    auto* close = find<QAbstractButton>(QStringLiteral("cvDialogClose"));
    ASSERT_NE(close, nullptr);
    close->click();
}

void LoginMaterialFixture::type(const QString& field, const QString& text) const
{
    auto* found = find<CVTextField>(field);
    ASSERT_NE(found, nullptr) << field.toStdString();
    QWidget* editor = found->editor();
    editor->setFocus();
    // Clearing by key presses passes through the editor's own input handling, as a user's editing
    // does.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    UiProbe::typeInto(editor, text);
}

QString LoginMaterialFixture::fieldText(const QString& field) const
{
    auto* found = find<CVTextField>(field);
    // The marker keeps a missing field apart from an empty one and makes the comparison fail
    // instead of crashing.
    return found ? found->text() : QStringLiteral("<none>");
}

void LoginMaterialFixture::choose(const QString& dropdown, int index) const
{
    auto* found = find<PopupDropdown>(dropdown);
    ASSERT_NE(found, nullptr) << dropdown.toStdString();
    found->choose(index);
    QCoreApplication::processEvents();
}

TableView* LoginMaterialFixture::table() const
{
    return find<TableView>(QStringLiteral("table"));
}

QStringList LoginMaterialFixture::column(const QString& key) const
{
    QStringList values;
    // Without a table the list is empty, so a wait for a row count can begin before the page is
    // built.
    if (TableView* shown = table()) {
        for (const TableRow& row : shown->controller()->rows())
            values.append(row.value(key).toString());
    }
    return values;
}

void LoginMaterialFixture::clickRow(int row, Qt::KeyboardModifiers modifiers) const
{
    QTableView* grid = table()->grid();
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, at);
    // A click waits for a possible second one before it selects.
    QTimer sentinel;
    sentinel.setSingleShot(true);
    // The timer outlasts the double-click interval by 50 ms: an interval of 400 ms gives 450. It
    // is polled so that events, and with them the table's own timer, keep running.
    sentinel.start(QApplication::doubleClickInterval() + 50);
    waitUntil([&sentinel] { return !sentinel.isActive(); });
}

// The menu stays open on return, and chooseMenu() then picks from that same popup. If none opens
// in time the list is empty.
QStringList LoginMaterialFixture::rightClickRow(int row) const
{
    QTableView* grid = table()->grid();
    UiProbe::rightClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
    QStringList texts;
    if (!waitUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        return texts;
    for (QAction* action : qobject_cast<QMenu*>(QApplication::activePopupWidget())->actions())
        texts.append(action->text());
    return texts;
}

void LoginMaterialFixture::chooseMenu(const QString& text) const
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            // A click at the entry's place also closes the menu, which triggering the action would
            // not. The loop ends here because the click may have destroyed the actions.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
}

QList<HubdeckRequest> LoginMaterialFixture::requestsTo(const QString& prefix) const
{
    QList<HubdeckRequest> found;
    for (const HubdeckRequest& request : server->requests()) {
        // A prefix ending in a slash, such as "/Varnel/Profile/remove/", matches whichever ID
        // follows it.
        if (request.path.startsWith(prefix))
            found.append(request);
    }
    return found;
}
