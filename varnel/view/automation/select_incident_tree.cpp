/*
 * Shows a folder tree in a dialog and returns the id of the folder the user picks. The folder data
 * is never changed: the page keeps only the selected id and the set of collapsed ids, and
 * buildController() derives a fresh view model from these and the root after every tap or fold. OK
 * goes through onSubmit(), which closes with the selection or asks for one, while Cancel and the
 * close button end the dialog without a result.
 */
#include "varnel/view/automation/select_incident_tree.h"

#include <QPointer>
#include <QVBoxLayout>

#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_tree_view.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr QSize kContentSize{420, 300};

} // namespace

QCoro::Task<std::optional<SelectIncidentTree::Result>> SelectIncidentTree::ask(QWidget* context,
                                                                               std::shared_ptr<const IncidentTreeInfo> root)
{
    const auto build = [&](DialogCloser<Result> close) { return (new SelectIncidentTree(root, close))->framed(); };
    return UtilWidgets::normalShowDialog<Result>(build, context);
}

SelectIncidentTree::SelectIncidentTree(std::shared_ptr<const IncidentTreeInfo> root, DialogCloser<Result> close)
    : m_root(std::move(root))
    , m_close(close)
{
    setObjectName(QStringLiteral("selectIncidentTree"));
    setFixedSize(kContentSize);
    // The callbacks hold a guarded pointer because they can outlive the page; it turns null when
    // the page is destroyed.
    const QPointer<SelectIncidentTree> self(this);
    m_tree = new CVTreeView(
        buildController(),
        [self](const QString& key, bool expanded) {
            if (!self)
                return;
            // Only collapsed folders are remembered, so the tree opens fully expanded and a folder
            // never touched stays open.
            if (expanded)
                self->m_collapsed.remove(key);
            else
                self->m_collapsed.insert(key);
            // The view shows the fold only once it gets a controller built from the changed set.
            self->m_tree->setController(self->buildController());
        },
        [self](const QString& key) {
            if (self)
                self->onNodeTap(key);
        },
        {}, this);
    m_tree->setObjectName(QStringLiteral("incidentTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->addWidget(m_tree);
}

QWidget* SelectIncidentTree::framed()
{
    // Cancel works on its own copy of the closer and so does not need the page to be alive.
    const DialogCloser<Result> close = m_close;
    const auto cancel = [close] { close.cancel(); };
    const QPointer<SelectIncidentTree> self(this);
    return UtilWidgets::normalDialog(this, QStringLiteral("Select Incident Location"),
                                     {.actions = UtilWidgets::okCancelButtons(cancel,
                                                                              [self] {
                                                                                  if (self)
                                                                                      spawnGuarded(self->onSubmit());
                                                                              }),
                                      .onPressedClose = cancel});
}

bool SelectIncidentTree::isOffered(int folderType)
{
    // The kinds are the folder type numbers of the tree data; a folder of another kind is left out
    // together with its whole subtree, even if that holds offered kinds.
    return folderType == 0 || folderType == 1 || folderType == 4;
}

TreeController SelectIncidentTree::buildController() const
{
    const QIcon icon = CvIcons::icon(QStringLiteral("folder"), {18, 18});
    // The tree was cut to its depth limit when it was read, so this recursion is bounded.
    const std::function<CVNode(const IncidentTreeInfo&)> build = [&](const IncidentTreeInfo& folder) {
        // The folder id serves as the node's key, so the keys passed to the fold and tap callbacks
        // can be stored directly as selection and collapsed ids.
        CVNode node{.key = folder.id, .label = folder.name, .expanded = !m_collapsed.contains(folder.id),
                    .parent = !folder.children.isEmpty(), .data = folder.id, .icon = icon};
        for (const auto& child : folder.children) {
            // The test is made on children only; the root is shown whatever its kind.
            if (isOffered(child->folderType))
                node.children.append(build(*child));
        }
        return node;
    };
    return TreeController({build(*m_root)}, m_selected);
}

void SelectIncidentTree::onNodeTap(const QString& key)
{
    // Tapping another folder replaces the choice, and tapping the same one again keeps it; a tap
    // does not clear it.
    m_selected = key;
    m_tree->setController(buildController());
}

QCoro::Task<> SelectIncidentTree::onSubmit()
{
    // Without a selection the dialog stays open after the message, so the user can still choose.
    if (!m_selected) {
        QCoro::Task<bool> warned = UtilWidgets::msgBox(this, QStringLiteral("Please select a location first"));
        co_await std::move(warned);
        co_return;
    }
    m_close(*m_selected);
}
