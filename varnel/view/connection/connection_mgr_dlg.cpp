/*
 * Shows the stored connections as a tree and runs commands on its nodes. Data goes from the
 * connection database through m_state, which builds a tree controller, to m_tree, so a change to
 * m_state needs showTree to become visible. Commands write to the database first and touch the
 * tree after that has worked: added rows are read back by buildTreeNodes, while renamed, edited
 * and deleted ones are patched into m_state. The dialog can be destroyed while a coroutine waits,
 * which is why a QPointer is taken before a wait and tested after it.
 */
#include "varnel/view/connection/connection_mgr_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/db_exception.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/rename_dlg.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/cv_tree_view.h"
#include "varnel/widget/cv/pointer_details.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kIconSize = 24;

// The label starts without a parent; it gets the dialog as its parent when the legend's layout is
// added to the dialog's layout.
QLabel* iconLabel(const QString& path)
{
    auto* label = new QLabel();
    label->setPixmap(QIcon(path).pixmap(kIconSize, kIconSize));
    return label;
}

} // namespace

// The task's value comes through the closer handed to build: the dialog calls it with a row, or
// cancels it to give none. What is shown is the frame from framed(), with the dialog as its
// content.
QCoro::Task<std::optional<ConnectionMgrDlg::Result>> ConnectionMgrDlg::ask(QWidget* context,
                                                                         ConnectionDialog::Services services)
{
    const auto build = [&services](DialogCloser<Result> close) {
        return (new ConnectionMgrDlg(services, close))->framed();
    };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

ConnectionMgrDlg::ConnectionMgrDlg(ConnectionDialog::Services services, DialogCloser<Result> close)
    : m_services(std::move(services))
    , m_close(close)
{
    setObjectName(QStringLiteral("connectionMgrDlg"));
    setFixedSize(460, 480);
    const QPointer<ConnectionMgrDlg> self(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    auto* toolbar = new QHBoxLayout();
    // Makes one button for a command given as a pointer to a member coroutine. The tip doubles as
    // the object name, so changing a tip also changes the name by which the button can be found.
    // Buttons appear in the order of the calls below.
    const auto tool = [this, &toolbar, self](const QString& icon, const QString& tip,
                                             QCoro::Task<> (ConnectionMgrDlg::*command)()) {
        auto* button = new QToolButton(this);
        button->setObjectName(tip);
        button->setIcon(QIcon(":/assets/images/" + icon + ".svg"));
        button->setIconSize({kIconSize, kIconSize});
        button->setToolTip(tip);
        button->setAutoRaise(true);
        // A click has nobody to await the command, so spawnGuarded takes over the task.
        connect(button, &QToolButton::clicked, this, [self, command] {
            if (self)
                spawnGuarded(((*self).*command)());
        });
        toolbar->addWidget(button);
    };
    tool(QStringLiteral("connect"), QStringLiteral("New Connection"), &ConnectionMgrDlg::onNewConnection);
    tool(QStringLiteral("reconnect"), QStringLiteral("Connect"), &ConnectionMgrDlg::onSubmit);
    tool(QStringLiteral("copy"), QStringLiteral("Copy"), &ConnectionMgrDlg::onCopyConnection);
    tool(QStringLiteral("paste"), QStringLiteral("Paste"), &ConnectionMgrDlg::onPasteConnection);
    tool(QStringLiteral("delete"), QStringLiteral("Delete"), &ConnectionMgrDlg::onDeleteConnection);
    tool(QStringLiteral("edit_connections"), QStringLiteral("Edit"), &ConnectionMgrDlg::onEditConnection);
    toolbar->addStretch(1);
    layout->addLayout(toolbar);

    // The callbacks hold a QPointer rather than this, so a late call from the view after the
    // dialog has gone does nothing.
    m_tree = new CVTreeView(
        m_state.controller,
        [self](const QString& key, bool expanded) {
            if (!self)
                return;
            // withExpanded returns a changed controller, which is kept in m_state as well as
            // shown. If the view alone had it, the next showTree would undo the user's folding.
            self->m_state.controller = self->m_state.controller.withExpanded(key, expanded);
            self->m_tree->setController(self->m_state.controller);
        },
        [self](const QString& key) {
            if (self)
                self->onSelectNode(key);
        },
        {.onNodeDoubleTap =
             [self](const QString& key) {
                 if (self)
                     self->onDbClickNode(key);
             },
         .onNodeRightTabUp =
             [self](const QString& key, const PointerDetails& details) {
                 // The menu opens at a screen position, so the global point is passed on rather
                 // than one relative to the tree.
                 if (self)
                     spawnGuarded(self->onRightTabUp(key, details.globalPosition));
             },
         .maxLabelLen = 30});
    m_tree->setObjectName(QStringLiteral("connectionTree"));
    layout->addWidget(m_tree, 1);

    auto* legend = new QHBoxLayout();
    const auto text = [](const QString& caption) {
        auto* label = new QLabel(caption);
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
        return label;
    };
    legend->addWidget(text(QStringLiteral("Legend: ")));
    legend->addWidget(iconLabel(QStringLiteral(":/assets/images/to_unmanaged_device.svg")));
    legend->addWidget(text(QStringLiteral(" To Unmanaged Devices  ")));
    legend->addSpacing(10);
    legend->addWidget(iconLabel(QStringLiteral(":/assets/images/to_managed_device.svg")));
    legend->addWidget(text(QStringLiteral(" To Managed Devices")));
    legend->addStretch(1);
    layout->addLayout(legend);
    // Comes last because the coroutine ends in showTree, which needs m_tree. The tree is empty
    // until the rows arrive.
    spawnGuarded(buildTreeNodes());
}

// Cancel and the close button both end the dialog without a row. Connect goes through onSubmit,
// which leaves the dialog open if no connection is selected. The closer is captured by value, so
// cancelling does not go through the dialog object.
QWidget* ConnectionMgrDlg::framed()
{
    const DialogCloser<Result> close = m_close;
    const QPointer<ConnectionMgrDlg> self(this);
    return UtilWidgets::normalDialog(this, QStringLiteral("Connection Manager"),
                                     {.actions = UtilWidgets::okCancelButtons([close] { close.cancel(); },
                                                                              [self] {
                                                                                  if (self)
                                                                                      spawnGuarded(self->onSubmit());
                                                                              },
                                                                              QStringLiteral("Connect")),
                                      .onPressedClose = [close] { close.cancel(); }});
}

void ConnectionMgrDlg::showTree()
{
    m_tree->setController(m_state.controller);
}

// The dialog may be gone when this returns, as it has no way to tell the caller. The callers here
// therefore do nothing but return after it; code that goes on needs its own QPointer check.
QCoro::Task<> ConnectionMgrDlg::warn(const QString& text, const QString& title)
{
    auto shown = UtilWidgets::msgBox(this, text, {.title = title});
    co_await std::move(shown);
}

// Reads the rows for the current user and domains, and replaces the whole tree. The selected key
// lives in m_state and is carried over. A failed read is not caught here and passes to whoever
// awaits or spawned the task.
QCoro::Task<> ConnectionMgrDlg::buildTreeNodes()
{
    const QPointer<ConnectionMgrDlg> self(this);
    auto reading = m_services.search.connectionDb.getAllConnections(m_services.search.loginStatus.userId(),
                                                                    m_services.search.domains.getAllDomainIds());
    const QList<ConnectionDbData> rows = co_await std::move(reading);
    if (!self)
        co_return;
    m_state.buildTreeNodes(rows);
    showTree();
}

void ConnectionMgrDlg::onSelectNode(const QString& key)
{
    m_state.select(key);
    showTree();
}

// A true result means that the change was stored and the dialog still existed at that moment, so
// the caller may go on using its members. On false it must not, because false also covers a dialog
// that has gone. Exceptions other than DbException pass through.
template <typename T>
QCoro::Task<bool> ConnectionMgrDlg::stored(QCoro::Task<T> storing)
{
    const QPointer<ConnectionMgrDlg> self(this);
    // The message is carried out of the handler because C++ does not allow co_await inside a catch
    // block.
    std::optional<QString> refused;
    try {
        co_await std::move(storing);
    } catch (const DbException& error) {
        refused = error.message();
    }
    if (!self)
        co_return false;
    if (refused) {
        co_await warn(*refused, QStringLiteral("Error"));
        co_return false;
    }
    co_return true;
}

// The folder is the selected one, or the one around a selected connection. Beside an existing
// \"New Folder\" the new one is named \"New Folder(1)\".
QCoro::Task<> ConnectionMgrDlg::onNewFolder()
{
    const QString folder = m_state.getSelectFolderId();
    const QString name = m_state.reBuildConnectionName(QStringLiteral("New Folder"), folder);
    // The tree's root is not a stored row, so its id is turned into an empty parent before it
    // reaches the database.
    QCoro::Task<bool> adding =
        stored(m_services.search.connectionDb.addFolder(name, ConnectionMgrDlgState::storedParentId(folder)));
    if (co_await std::move(adding))
        co_await buildTreeNodes();
}

// The connection manager's update comes before the row is saved; if it throws, no row is added.
// The local record keeps the data alive while addNewConnection works on it by reference.
QCoro::Task<> ConnectionMgrDlg::onNewConnection()
{
    const QPointer<ConnectionMgrDlg> self(this);
    auto asking = ConnectionDialog::ask(this, nullptr, ConnectionDlgType::NEW_SAVE_TYPE, m_services);
    const std::optional<ConnectionDialog::Result> record = co_await std::move(asking);
    if (!self || !record)
        co_return;
    auto updating = m_services.connectionDataMgr.updateSession(**record);
    co_await std::move(updating);
    if (self)
        co_await addNewConnection(**record);
}

// Shared by New and Paste. The record is renamed in place and used across a wait, so the caller
// has to keep it alive until the task ends. The target folder follows the selection at the time of
// the call, not at the time the user started the command.
QCoro::Task<> ConnectionMgrDlg::addNewConnection(ConnectionData& record)
{
    const QString folder = m_state.getSelectFolderId();
    record.name = m_state.reBuildConnectionName(record.name, folder);
    QCoro::Task<bool> saving =
        stored(m_services.search.connectionDb.saveConnection(record, ConnectionMgrDlgState::storedParentId(folder)));
    if (co_await std::move(saving))
        co_await buildTreeNodes();
}

QCoro::Task<> ConnectionMgrDlg::onCopyConnection()
{
    const CVNode* node = m_state.selectedNode();
    if (!node) {
        co_await warn(QStringLiteral("Please select one connection to be copyed."));
        co_return;
    }
    // Paste files a single connection row, so a folder with its contents is refused here.
    if (node->isParent()) {
        co_await warn(QStringLiteral("Cannot copy a folder."));
        co_return;
    }
    // A copy of the row, not a reference to the node, so Paste still works after the original has
    // been changed or deleted.
    m_state.copied = std::any_cast<ConnectionDbData>(node->data);
}

QCoro::Task<> ConnectionMgrDlg::onPasteConnection()
{
    if (!m_state.copied || !m_state.selectedNode())
        co_return;
    // Every paste starts from a fresh record, so the new name does not reach the copied row. With
    // a record named \"lab\" pasted twice beside \"lab\", the results are \"lab(1)\" and
    // \"lab(2)\".
    auto record = std::make_shared<ConnectionData>();
    if (!m_state.copied->saveToConnection(*record))
        co_return;
    co_await addNewConnection(*record);
}

QCoro::Task<> ConnectionMgrDlg::onRenameNode()
{
    const QPointer<ConnectionMgrDlg> self(this);
    const CVNode* node = m_state.selectedNode();
    if (!node || m_state.rootSelected())
        co_return;
    // Taken by value before the wait: node points into the controller, which another command may
    // replace while the rename box is open.
    ConnectionDbData row = std::any_cast<ConnectionDbData>(node->data);
    RenameDlg::Texts texts;
    // A connection keeps the default texts of RenameDlg.
    if (row.isFolder())
        texts = {.label = QStringLiteral("Folder Name:"), .warningMsg = QStringLiteral("The folder name can't be empty.")};
    auto asking = RenameDlg::show(this, row.name, texts);
    const std::optional<QString> name = co_await std::move(asking);
    // An unchanged name ends here without a write to the database.
    if (!self || !name || *name == row.name)
        co_return;
    // A blank name would hide the row, and a folder's whole subtree, from the tree.
    if (name->trimmed().isEmpty()) {
        co_await warn(texts.warningMsg);
        co_return;
    }
    row.name = *name;
    QCoro::Task<bool> updating = stored(m_services.search.connectionDb.updateSession(row));
    if (!co_await std::move(updating))
        co_return;
    // Reached after the store has accepted the name, so a refused rename leaves the tree as it
    // was. The label is a separate field of the node, hence true.
    m_state.replaceRow(row, true);
    showTree();
}

QCoro::Task<> ConnectionMgrDlg::onEditConnection()
{
    const QPointer<ConnectionMgrDlg> self(this);
    const CVNode* node = m_state.selectedNode();
    if (!node || node->isParent()) {
        co_await warn(QStringLiteral("Please select a connection."));
        co_return;
    }
    const ConnectionDbData old = std::any_cast<ConnectionDbData>(node->data);
    // The edit dialog works on its own record, so cancelling it leaves the row in the tree as it
    // was.
    auto given = std::make_shared<ConnectionData>();
    old.saveToConnection(*given);
    auto asking = ConnectionDialog::ask(this, given, ConnectionDlgType::EDIT_TYPE, m_services);
    const std::optional<ConnectionDialog::Result> edited = co_await std::move(asking);
    if (!self || !edited)
        co_return;
    ConnectionDbData row;
    row.loadFromConnection(**edited);
    // The id ties the row to its stored entry and its tree node, and the parent keeps it in its
    // folder. The old name is restored because committing the edit dialog's state renames the
    // record after its host, which would undo a name the user gave with Rename.
    row._id = old._id;
    row.name = old.name;
    row.parentId = old.parentId;
    std::optional<QString> failure;
    // Both writes share one handler: if the first throws, the database row is not written and the
    // tree is not changed. The message is shown after the block, where waiting is allowed again.
    try {
        auto updating = m_services.connectionDataMgr.updateSession(**edited);
        co_await std::move(updating);
        auto storing = m_services.search.connectionDb.updateSession(row);
        co_await std::move(storing);
    } catch (const std::exception& error) {
        failure = QString::fromStdString(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        co_await warn(*failure, QStringLiteral("Error"));
        co_return;
    }
    // The name was restored above, so the label can stay.
    m_state.replaceRow(row, false);
    showTree();
}

QCoro::Task<> ConnectionMgrDlg::onDeleteConnection()
{
    const QPointer<ConnectionMgrDlg> self(this);
    const CVNode* selected = m_state.selectedNode();
    if (!selected) {
        co_await warn(QStringLiteral("Please select one connection or folder to be deleted."));
        co_return;
    }
    // The root exists in the tree alone and has no stored row to delete.
    if (m_state.rootSelected()) {
        co_await warn(QStringLiteral("Operation failed:the root folder cannot be deleted."),
                      QStringLiteral("Information"));
        co_return;
    }
    // A copy with its whole subtree. It has to outlast the question and the deletes, during which
    // the controller that selected points into may be replaced.
    const CVNode node = *selected;
    const QString question =
        node.isParent()
            ? QStringLiteral(
                  "Are you sure you want to delete this folder? All subfolders and items included in it will be deleted.")
            : QStringLiteral("Are you sure you want to delete the selected connection?");
    auto asking = UtilWidgets::msgBox(this, question, {.title = QStringLiteral("Confirmation"), .yesno = true});
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    std::optional<QString> failure;
    try {
        co_await deleteNode(node);
    } catch (const std::exception& error) {
        failure = QString::fromStdString(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        co_await warn(*failure, QStringLiteral("Error"));
        co_return;
    }
    // Runs once the deletes have gone through, so a failure leaves the node visible.
    m_state.removeNode(node.key);
    showTree();
}

// Deletes depth first, children before their parent. With folder A holding B and C, the order is
// B, C, A, so a failure at C leaves C still filed under an existing A. The node is passed by
// reference and belongs to the caller, which must keep it until the task ends.
QCoro::Task<> ConnectionMgrDlg::deleteNode(const CVNode& node)
{
    for (const CVNode& child : node.children)
        co_await deleteNode(child);
    auto deleting = m_services.search.connectionDb.deleteSession(std::any_cast<ConnectionDbData>(node.data));
    co_await std::move(deleting);
}

QCoro::Task<> ConnectionMgrDlg::onSubmit()
{
    const CVNode* node = m_state.selectedNode();
    if (!node || node->isParent()) {
        co_await warn(QStringLiteral("Please select a connection."));
        co_return;
    }
    m_close(std::any_cast<ConnectionDbData>(node->data));
}

// Looks the node up by the key that was clicked instead of by the selection. A double-click on a
// folder does nothing, without the warning that onSubmit gives.
void ConnectionMgrDlg::onDbClickNode(const QString& key)
{
    const CVNode* node = m_state.controller.find(key);
    if (node && !node->isParent())
        m_close(std::any_cast<ConnectionDbData>(node->data));
}

QCoro::Task<> ConnectionMgrDlg::onRightTabUp(const QString& key, QPoint globalPos)
{
    // The commands in the menu act on the selection, so the clicked node is selected first. key is
    // not used after this, since the caller's string may be gone once the coroutine waits.
    onSelectNode(key);
    const CVNode* node = m_state.selectedNode();
    if (!node)
        co_return;
    const QPointer<ConnectionMgrDlg> self(this);
    const auto item = [self](const QString& text, QCoro::Task<> (ConnectionMgrDlg::*command)()) {
        return CVMenuItem{text, nullptr, [self, command] {
                              if (self)
                                  spawnGuarded(((*self).*command)());
                          }};
    };
    QList<CVMenuItem> items;
    if (node->isParent()) {
        // The root offers New Folder but no Rename. It does get Delete, which answers with a
        // message.
        if (!m_state.rootSelected())
            items.append(item(QStringLiteral("Rename"), &ConnectionMgrDlg::onRenameNode));
        items.append(item(QStringLiteral("New Folder"), &ConnectionMgrDlg::onNewFolder));
    } else {
        items.append(item(QStringLiteral("Connect"), &ConnectionMgrDlg::onSubmit));
        items.append(item(QStringLiteral("Property"), &ConnectionMgrDlg::onEditConnection));
        items.append(item(QStringLiteral("Rename"), &ConnectionMgrDlg::onRenameNode));
    }
    items.append(item(QStringLiteral("Delete"), &ConnectionMgrDlg::onDeleteConnection));
    auto showing = CVPopMenu::popUpItems(this, globalPos, items);
    co_await std::move(showing);
}
