/*
 * Declares a dialog that yields one folder id, or nothing when cancelled. ask() is the entry for
 * callers and wraps construction and framed(); the other public methods expose the page's state
 * and steps directly.
 */
#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>

#include "varnel/net/incident_tree_info.h"
#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/tree_controller.h"

class CVTreeView;

// "Select Incident Location": a folder of the incident folder tree.
class SelectIncidentTree : public QWidget {
public:
    using Result = QString;

    static QCoro::Task<std::optional<Result>> ask(QWidget* context, std::shared_ptr<const IncidentTreeInfo> root);

    SelectIncidentTree(std::shared_ptr<const IncidentTreeInfo> root, DialogCloser<Result> close);

    QWidget* framed();
    CVTreeView* treeView() const { return m_tree; }
    const std::optional<QString>& selected() const { return m_selected; }
    void onNodeTap(const QString& key);
    QCoro::Task<> onSubmit();

    // The folder kinds the tree offers.
    static bool isOffered(int folderType);

private:
    // Must be called again, and its result handed to the tree, after each change to m_selected or
    // m_collapsed.
    TreeController buildController() const;

    // Shared and const: the page keeps the tree alive while open but cannot alter it.
    std::shared_ptr<const IncidentTreeInfo> m_root;
    DialogCloser<Result> m_close;
    // Empty until the first tap; onSubmit() relies on this to tell that nothing was chosen.
    std::optional<QString> m_selected;
    QSet<QString> m_collapsed;
    CVTreeView* m_tree;
};
