#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/connection/connection_dialog.h"
#include "varnel/view/connection/connection_mgr_dlg_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class CVTreeView;
struct PointerDetails;

// "Connection Manager": the saved connections of session.db as a tree of folders, filed,
// renamed, copied, deleted and opened. Every change is stored at once; it closes with the row
// the user chose to connect, and never opens a session itself.
class ConnectionMgrDlg : public QWidget {
public:
    using Result = ConnectionDbData;

    // The chosen connection's row (never a folder), or none.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, ConnectionDialog::Services services);

    ConnectionMgrDlg(ConnectionDialog::Services services, DialogCloser<Result> close);

    const ConnectionMgrDlgState& state() const { return m_state; }
    CVTreeView* tree() const { return m_tree; }
    QWidget* framed();

    QCoro::Task<> buildTreeNodes();
    void onSelectNode(const QString& key);
    QCoro::Task<> onNewFolder();
    QCoro::Task<> onNewConnection();
    QCoro::Task<> onCopyConnection();
    QCoro::Task<> onPasteConnection();
    QCoro::Task<> onRenameNode();
    QCoro::Task<> onEditConnection();
    QCoro::Task<> onDeleteConnection();
    QCoro::Task<> onSubmit();
    void onDbClickNode(const QString& key);
    QCoro::Task<> onRightTabUp(const QString& key, QPoint globalPos);

private:
    QCoro::Task<> addNewConnection(ConnectionData& record);
    QCoro::Task<> deleteNode(const CVNode& node);
    QCoro::Task<> warn(const QString& text, const QString& title = QStringLiteral("Warning"));
    // Waits for a change of the store; its refusal shows in an "Error" box. False then, or when the
    // dialog has gone meanwhile.
    template <typename T>
    QCoro::Task<bool> stored(QCoro::Task<T> storing);
    void showTree();

    ConnectionDialog::Services m_services;
    ConnectionMgrDlgState m_state;
    DialogCloser<Result> m_close;
    CVTreeView* m_tree;
};
