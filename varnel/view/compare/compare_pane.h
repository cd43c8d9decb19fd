#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include "varnel/compare/compare_controller.h"
#include "varnel/view/compare/compare_services.h"
#include "varnel/widget/cv/cv_menu_item.h"

class BaselineMenu;
class CmdListMenu;
class CompareViews;
class ComparePaneController;
class Connection;
class Link;
class QHBoxLayout;
class QLabel;
class QPushButton;
class Spinner;

// The strip under a session's terminal that compares the output of a recorded command with an
// earlier run or a server baseline of it: a title bar with the two choices and the count, over the
// side-by-side views. It starts collapsed to its title bar.
class ComparePane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 32;
    static constexpr int kExpandedHeight = 250;
    static constexpr int kViewsFrom = 42;
    static constexpr int kAnimationMs = 300;
    static constexpr int kMinComparingMs = 300;
    static constexpr int kRefreshDelayMs = 200;
    static constexpr int kHandleHeight = 10;
    static constexpr int kRecentRecords = 100;
    static constexpr int kServerBaselines = 10;

    ComparePane(CompareServices services, QString uniqueId, int maxHeight, ComparePaneController& controller,
                QWidget* parent = nullptr);
    ~ComparePane() override;

    int currentHeight() const { return m_currentHeight; }
    int expandedHeight() const { return m_expandedHeight; }
    bool comparing() const { return m_comparing; }
    bool resultShown() const { return m_resultShown; }
    bool refreshing() const { return m_refreshing; }
    CompareController& compareController() { return m_compare; }
    CmdListMenu* cmdListMenu() const { return m_cmdListMenu; }
    // Null while the baseline lists are refreshed.
    BaselineMenu* baselineMenu() const { return m_baselineMenu; }
    CompareViews* views() const { return m_views; }
    QWidget* dragHandle() const { return m_handle; }
    // The title bar's items, each shown or hidden by the rules of the bar.
    QPushButton* toggleButton() const { return m_toggle; }
    QPushButton* refreshButton() const { return m_refresh; }
    Link* compareButton() const { return m_compareButton; }
    QLabel* comparingLabel() const { return m_comparingLabel; }
    Link* countButton() const { return m_countButton; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* previousButton() const { return m_previous; }
    // "N changes", or "Compare failed" when the last compare failed.
    QString countText() const;

    QCoro::Task<> loadCommandList();
    QList<LocalCmd> filterCommandList(const QList<LocalCmd>& list) const;
    QCoro::Task<> onCliRecordChange();
    QCoro::Task<> onLoadCmdData();
    void onSelectCmdList(bool indexChanged, bool commandChanged);
    QCoro::Task<> onPressedRefreshBaseline();
    QCoro::Task<> loadServerBaselineList();
    QCoro::Task<> loadLocalBaselineList();
    QCoro::Task<> onSelectBaseline(bool changed);
    QCoro::Task<> onPressedCompare();
    QCoro::Task<> onPressedChanges();
    QCoro::Task<bool> onDeleteTag(QString tagId);
    QCoro::Task<> onScheduleCmd();
    QCoro::Task<> onViewCliRecord();
    // The context menu of a side, over the selection of its terminal.
    QList<CVMenuItem> compareViewMenu(Terminal& terminal);
    void setHeight(int height);
    void switchHeight();
    // A drag of the handle that ended this many pixels below where it started.
    void dragHandleBy(int dy);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a reply was asked for: the record on the left and the baseline on the right then.
    struct Token {
        std::optional<LocalCmd::Time> time;
        QString command;
        std::optional<QString> baseline;
        bool operator==(const Token&) const = default;
    };

    Connection* connection() const;
    Token token(bool withBaseline) const;
    void updateLeftText(const QString& text);
    void updateRightText(const QString& text);
    void scrollToCmd(const LocalCmd& cmd);
    QWidget* buildTitle();
    void makeBaselineMenu();
    void rebuild();
    void layoutTitle();
    void refreshLater();
    void reloadLater();

    CompareServices m_services;
    QString m_uniqueId;
    int m_maxHeight;
    ComparePaneController& m_controller;
    CompareController m_compare;
    int m_expandedHeight = kExpandedHeight;
    int m_currentHeight = kCollapsedHeight;
    QVariantAnimation m_animation;
    bool m_comparing = false;
    bool m_resultShown = false;
    bool m_refreshing = false;
    int m_dragStartY = 0;

    QWidget* m_handle = nullptr;
    QWidget* m_dragBar = nullptr;
    CmdListMenu* m_cmdListMenu = nullptr;
    QLabel* m_fromSession = nullptr;
    QWidget* m_baselineGroup = nullptr;
    QHBoxLayout* m_baselineRow = nullptr;
    BaselineMenu* m_baselineMenu = nullptr;
    Spinner* m_spinner = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_comparingLabel = nullptr;
    Link* m_compareButton = nullptr;
    Link* m_countButton = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_toggle = nullptr;
    CompareViews* m_views = nullptr;
};
