#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "varnel/widget/cv/pointer_details.h"
#include "varnel/widget/cv/tree_controller.h"

class CheckBoxController;
class CVTreeModel;
class QTreeView;

struct CVTreeViewOptions {
    std::function<void(const QString& key)> onNodeDoubleTap{};
    // The secondary button went up over a node's icon or label.
    std::function<void(const QString& key, const PointerDetails& details)> onNodeRightTabUp{};
    // With it, every node has a check box.
    std::shared_ptr<CheckBoxController> checkBoxController{};
    // Labels at least this long carry a tooltip; without it every label does.
    std::optional<int> maxLabelLen{};
    // Only as high as its rows, instead of all the height offered.
    bool shrinkWrap = false;
};

// The kit's tree over a controller that the page keeps and replaces: the view reports what the
// user did (a tap, an expander, a check) and shows whatever controller it is handed next. Only
// the rows on screen are ever drawn.
class CVTreeView : public QWidget {
public:
    using ExpansionChanged = std::function<void(const QString& key, bool expanded)>;
    using NodeTap = std::function<void(const QString& key)>;

    CVTreeView(TreeController controller, ExpansionChanged onExpansionChanged, NodeTap onNodeTap,
               CVTreeViewOptions options = {}, QWidget* parent = nullptr);
    ~CVTreeView() override;

    const TreeController& controller() const;
    // Shows the page's new controller: the nodes, their expansion and the selection.
    void setController(TreeController controller);

    QTreeView* tree() const;
    CVTreeModel* model() const { return m_model; }

private:
    class Rows;
    friend class Rows;

    void syncExpansion();
    void toggleExpansion(const QModelIndex& index);
    void toggleCheck(const QModelIndex& index);

    ExpansionChanged m_onExpansionChanged;
    NodeTap m_onNodeTap;
    CVTreeViewOptions m_options;
    CVTreeModel* m_model;
    Rows* m_rows;
};
