#pragma once

#include <array>

#include "pentrel/frontend/terminal_view_controller.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/compare/compare_dialog_state.h"

class CompareViews;
class QLabel;
class QMenu;
class QPushButton;
class TextCheckBox;

// The large compare of two outputs of one command of a session, each side chosen from the
// baselines offered; it opens on a pair already compared.
class CompareDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 600;

    // Shows the dialog for the session modally; completes when it has closed.
    static QCoro::Task<> show(QWidget* context, CompareServices services, QString uniqueId, CompareItem leftCommand = {},
                              std::optional<QList<LocalCmd>> localBaseineList = std::nullopt,
                              std::optional<QList<BaselineCmd>> serverBaseineList = std::nullopt);

    // The dialog over a state; the session must be open.
    explicit CompareDialog(CompareDialogState* state, QWidget* parent = nullptr);
    ~CompareDialog() override;

    CompareDialogState& state() const { return *m_state; }
    // The side menus as they are filled at the moment of pressing their buttons.
    QPushButton* sideButton(CompareViewSide side) const;
    QMenu* sideMenu(CompareViewSide side);
    QLabel* statusLabel() const { return m_status; }
    TextCheckBox* summaryBox(int index) const { return m_summary.at(static_cast<size_t>(index)); }
    CompareViews* views() const { return m_views; }
    // "Compare CLI Command for " and the host name cut to 20 characters.
    static QString titleFor(const QString& hostname);

private:
    QWidget* buildCommandBar();
    QWidget* buildSides();
    void onCompareChanged();
    void fillSideMenu(CompareViewSide side);

    CompareDialogState* m_state;
    // The session's compare font as the dialog opened: the dialog may outlive the session's tab.
    TerminalViewController m_compareFont;
    QLabel* m_status = nullptr;
    std::array<TextCheckBox*, 4> m_summary{};
    QPushButton* m_left = nullptr;
    QPushButton* m_right = nullptr;
    QMenu* m_leftMenu = nullptr;
    QMenu* m_rightMenu = nullptr;
    CompareViews* m_views = nullptr;
};
