/*
 * Lets the user pick a recorded command of a session, pick a baseline for it and compare the two
 * outputs in a pane of adjustable height. Selections live in the shared pane controller; the
 * chosen outputs flow into m_compare, the command's on the left and the baseline's on the right,
 * and onPressedCompare runs the compare. Flags for refreshing, comparing and a shown result,
 * together with the height, are the state that rebuild turns into visible widgets, so a change to
 * them is followed by a rebuild. Loads run as coroutines that check after waiting that the pane
 * still exists and, for outputs and baseline lists, that the selection is unchanged.
 */
#include "varnel/view/compare/compare_pane.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/baseline_rsp.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/compare/baseline_menu.h"
#include "varnel/view/compare/cmd_list_menu.h"
#include "varnel/view/compare/compare_actions.h"
#include "varnel/view/compare/compare_dialog.h"
#include "varnel/view/compare/compare_sources.h"
#include "varnel/view/compare/compare_views.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/spinner.h"
#include "varnel/widget/cv/text_style.h"
#include "varnel/widget/util_functions.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kSpinnerSize = 14;
constexpr int kTitleGap = 10;
constexpr int kViewsGap = 7;
constexpr int kDragBarHeight = 8;
constexpr QRgb kBackground = 0xFFF4F4F4;

QPushButton* iconButton(const QString& icon, const QString& tip = {})
{
    auto* button = new QPushButton();
    button->setObjectName(icon);
    button->setFlat(true);
    button->setIcon(CvIcons::icon(icon, {kIconSize, kIconSize}));
    button->setIconSize({kIconSize, kIconSize});
    button->setToolTip(tip);
    return button;
}

// Two missing commands do not count as the same. Case is ignored, so "show version" matches "SHOW
// Version".
bool sameCommand(const std::optional<LocalCmd>& a, const std::optional<LocalCmd>& b)
{
    return a && b && a->command.compare(b->command, Qt::CaseInsensitive) == 0;
}

} // namespace

ComparePane::ComparePane(CompareServices services, QString uniqueId, int maxHeight, ComparePaneController& controller,
                         QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_uniqueId(std::move(uniqueId))
    , m_maxHeight(maxHeight)
    , m_controller(controller)
    , m_compare(m_services.compareEnv(), m_services.log)
{
    setObjectName(QStringLiteral("comparePane"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitle());
    Connection* session = connection();
    // Without a session at this point the pane has its title bar but no views, so m_views stays
    // null and is tested before use.
    if (session) {
        const QPointer<ComparePane> self(this);
        m_views = new CompareViews(session->compareTerminalViewController(), m_compare, false,
                                   [self](QPoint at, Terminal& terminal) {
                                       if (self)
                                           spawnGuarded(CVPopMenu::popUpItems(self, at, self->compareViewMenu(terminal)));
                                   });
        column->addWidget(m_views, 1);
        connect(&session->cliRecorder(), &CliRecorder::changed, this,
                [this] { spawnGuarded(onCliRecordChange()); });
    }
    column->addSpacing(kViewsGap);
    // The handle lies over the title bar's top edge.
    m_handle = new QWidget(this);
    m_handle->setObjectName(QStringLiteral("compareDragHandle"));
    m_handle->setCursor(Qt::SizeVerCursor);
    m_handle->installEventFilter(this);
    m_dragBar = new QWidget(this);
    m_dragBar->setObjectName(QStringLiteral("compareDragBar"));
    m_dragBar->setStyleSheet(QStringLiteral("background: #9E9E9E;"));
    m_dragBar->hide();
    connect(&m_compare, &CompareController::changed, this, &ComparePane::rebuild);
    m_animation.setDuration(kAnimationMs);
    // This curve overshoots its end value before settling; the clamp in setHeight keeps the
    // overshoot from going past the pane's limits.
    m_animation.setEasingCurve(QEasingCurve::OutBack);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setHeight(value.toInt()); });
    // Comes last because setHeight ends in rebuild, which uses the title's widgets and the views
    // created above.
    setHeight(kCollapsedHeight);
}

ComparePane::~ComparePane()
{
    m_animation.stop();
    // The views use the compare controller, which goes before the children.
    delete m_views;
}

Connection* ComparePane::connection() const
{
    return m_services.connectionMgr.find(m_uniqueId);
}

QWidget* ComparePane::buildTitle()
{
    auto* title = new QWidget();
    title->setObjectName(QStringLiteral("compareTitle"));
    title->setFixedHeight(kCollapsedHeight);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(kTitleGap, 0, kTitleGap, 0);
    const QPointer<ComparePane> self(this);
    // Turns a member coroutine into a plain callback for buttons and menus. The guarded pointer is
    // tested when the callback fires, so a late call after the pane has gone does nothing.
    const auto spawnOn = [self](QCoro::Task<> (ComparePane::*run)()) {
        return [self, run] {
            if (self)
                spawnGuarded((self.data()->*run)());
        };
    };
    m_cmdListMenu = new CmdListMenu(
        m_services, m_uniqueId, m_controller,
        {[this](bool indexChanged, bool commandChanged) { onSelectCmdList(indexChanged, commandChanged); },
         spawnOn(&ComparePane::onLoadCmdData), [this] { refreshLater(); }, spawnOn(&ComparePane::onScheduleCmd),
         spawnOn(&ComparePane::onViewCliRecord)});
    row->addWidget(m_cmdListMenu);
    QFont italic = font();
    italic.setItalic(true);
    m_fromSession = new CVLabel(QStringLiteral("(from current session)"));
    m_fromSession->setFont(italic);
    row->addWidget(m_fromSession);
    row->addStretch(1);

    m_baselineGroup = new QWidget();
    m_baselineGroup->setObjectName(QStringLiteral("baselineGroup"));
    m_baselineRow = new QHBoxLayout(m_baselineGroup);
    m_baselineRow->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("baseline"), {kIconSize, kIconSize}));
    m_baselineRow->addWidget(icon);
    m_baselineRow->addWidget(new CVLabel(QStringLiteral("Baseline: ")));
    m_spinner = new Spinner(kSpinnerSize);
    m_baselineRow->addWidget(m_spinner);
    m_refresh = iconButton(QStringLiteral("refresh_normal"), QStringLiteral("Refresh Baseline List"));
    connect(m_refresh, &QPushButton::clicked, this, spawnOn(&ComparePane::onPressedRefreshBaseline));
    m_baselineRow->addWidget(m_refresh);
    row->addWidget(m_baselineGroup);
    makeBaselineMenu();

    m_comparingLabel = new CVLabel(QStringLiteral("Comparing..."));
    m_comparingLabel->setObjectName(QStringLiteral("comparingLabel"));
    row->addWidget(m_comparingLabel);
    m_compareButton = new Link(QStringLiteral("Compare"), {.onPressed = spawnOn(&ComparePane::onPressedCompare)});
    m_compareButton->setObjectName(QStringLiteral("compareButton"));
    row->addWidget(m_compareButton);
    m_countButton = new Link(QString(), {.onPressed = spawnOn(&ComparePane::onPressedChanges)});
    m_countButton->setObjectName(QStringLiteral("changeCount"));
    row->addWidget(m_countButton);
    m_next = iconButton(QStringLiteral("down"));
    connect(m_next, &QPushButton::clicked, this, [this] { m_compare.gotoNextDiff(); });
    row->addWidget(m_next);
    m_previous = iconButton(QStringLiteral("up"));
    connect(m_previous, &QPushButton::clicked, this, [this] { m_compare.gotoPreDiff(); });
    row->addWidget(m_previous);
    m_toggle = iconButton(QStringLiteral("expand"));
    connect(m_toggle, &QPushButton::clicked, this, &ComparePane::switchHeight);
    row->addWidget(m_toggle);
    return title;
}

// Replaces the baseline menu with a new one, or leaves none while a refresh runs; the spinner
// takes its place then. m_baselineMenu being null is what rebuild reads to see that a menu is due.
void ComparePane::makeBaselineMenu()
{
    delete m_baselineMenu;
    m_baselineMenu = nullptr;
    if (m_refreshing)
        return;
    const QPointer<ComparePane> self(this);
    m_baselineMenu = new BaselineMenu(m_services, m_uniqueId, m_controller,
                                      {[self](bool changed) {
                                           if (self)
                                               spawnGuarded(self->onSelectBaseline(changed));
                                       },
                                       [self](QString tagId) -> QCoro::Task<bool> {
                                           if (!self)
                                               co_return false;
                                           const bool deleted = co_await self->onDeleteTag(std::move(tagId));
                                           co_return deleted;
                                       }});
    // Position 2 lies after the icon at 0 and the "Baseline: " label at 1, and before the spinner.
    m_baselineRow->insertWidget(2, m_baselineMenu);
}

QString ComparePane::countText() const
{
    if (m_compare.lastCompareFailed())
        return QStringLiteral("Compare failed");
    return QString::number(m_compare.getChangeCount()) + QStringLiteral(" changes");
}

void ComparePane::rebuild()
{
    // Equal values mean menu and flag disagree: refreshing with a menu still there removes it, and
    // not refreshing without one creates it. In the other two cases the menu is kept, so an
    // ordinary rebuild does not recreate it.
    if (m_refreshing == (m_baselineMenu != nullptr))
        makeBaselineMenu();
    m_spinner->setVisible(m_refreshing);
    m_countButton->setText(countText());
    m_toggle->setIcon(CvIcons::icon(m_currentHeight > kCollapsedHeight ? QStringLiteral("collapse")
                                                                       : QStringLiteral("expand"),
                                    {kIconSize, kIconSize}));
    // Below this height the views are hidden, which leaves the title bar usable during the
    // animation and when collapsed.
    const bool open = m_currentHeight > kViewsFrom;
    if (m_views)
        m_views->setVisible(open);
    layoutTitle();
}

// Decides which title items are present in the current state and which of them fit the width. It
// runs on a resize as well as from rebuild, as either can change the answer.
void ComparePane::layoutTitle()
{
    Connection* session = connection();
    const bool server = session && !session->data().isLocal;
    const bool pair = m_controller.selCmd() && (m_controller.selServerBaseline() || m_controller.selLocalBaselineCmd());
    const bool failed = m_compare.lastCompareFailed();
    // With a width of 1000 and a gap of 10 each half has room for 490.
    const int room = width() / 2 - kTitleGap;
    // Each half shows its items in priority order while their widths add up within its room.
    const auto fit = [room](const QList<std::pair<QWidget*, bool>>& items) {
        // An item that does not fit is still counted, so the ones after it are hidden too. With
        // room for 400 and widths 150, 200, 100 and 30 the sums are 150, 350, 450 and 480: the
        // last two are hidden, though 30 alone would have fitted.
        int used = 0;
        for (const auto& [item, present] : items) {
            if (present)
                used += item->sizeHint().width();
            item->setVisible(present && used <= room);
        }
    };
    // Set before the fitting, since the button sits inside the baseline group and adds to that
    // group's width.
    m_refresh->setVisible(server);
    fit({{m_cmdListMenu, true}, {m_fromSession, true}});
    // The order here is priority, not position: the toggle stands last in the row but comes first
    // here, so a narrow pane can still be expanded or collapsed. The arrows need a successful
    // compare with at least one change.
    fit({{m_toggle, true},
         {m_baselineGroup, true},
         {m_comparingLabel, pair && m_comparing},
         {m_compareButton, pair && !m_comparing},
         {m_countButton, m_resultShown},
         {m_next, m_resultShown && !failed && m_compare.getChangeCount() > 0},
         {m_previous, m_resultShown && !failed && m_compare.getChangeCount() > 0}});
}

void ComparePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The handle belongs to no layout, so its width has to follow the pane by hand, and it is
    // raised to stay above the title bar and receive the mouse.
    m_handle->setGeometry(0, 0, width(), kHandleHeight);
    m_handle->raise();
    layoutTitle();
}

bool ComparePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_handle)
        return QWidget::eventFilter(watched, event);
    // Called in the mouse cases alone, as the cast is valid for no other event. Global positions
    // keep press and release comparable wherever the pointer ends up.
    const auto globalY = [event] { return static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y(); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragStartY = globalY();
        return true;
    case QEvent::MouseMove:
        // Moving just shows where the edge would go; the pane itself is resized once, on release.
        m_dragBar->setGeometry(0, mapFromGlobal(QPoint(0, globalY())).y(), width(), kDragBarHeight);
        m_dragBar->show();
        m_dragBar->raise();
        return true;
    case QEvent::MouseButtonRelease:
        m_dragBar->hide();
        dragHandleBy(globalY() - m_dragStartY);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// A drag upwards has a negative distance and makes the pane taller: pressed at 500 and released at
// 440, dy is -60 and a height of 200 becomes 260. A height other than the collapsed one is
// remembered for the next expansion by the toggle.
void ComparePane::dragHandleBy(int dy)
{
    setHeight(m_currentHeight - dy);
    if (m_currentHeight != kCollapsedHeight)
        m_expandedHeight = m_currentHeight;
}

// Drags, animation steps and the toggle all set the height here, so the limits hold for each of
// them. std::clamp needs m_maxHeight to be no less than kCollapsedHeight.
void ComparePane::setHeight(int height)
{
    m_currentHeight = std::clamp(height, kCollapsedHeight, m_maxHeight);
    setFixedHeight(m_currentHeight);
    rebuild();
}

void ComparePane::switchHeight()
{
    // Stopping midway does not emit finished, so the target of an interrupted run is not applied.
    m_animation.stop();
    const int target = m_currentHeight > kCollapsedHeight ? kCollapsedHeight : m_expandedHeight;
    m_animation.setStartValue(m_currentHeight);
    m_animation.setEndValue(target);
    // The handler of the previous run holds its own target. Left connected, it would also fire at
    // the end of this run and set the old height.
    disconnect(&m_animation, &QVariantAnimation::finished, this, nullptr);
    connect(&m_animation, &QVariantAnimation::finished, this, [this, target] { setHeight(target); });
    m_animation.start();
    m_services.utilFunctions.focusTerminalView();
}

// Captures what is selected now, so that a coroutine can compare it with the selection after a
// wait. With withBaseline the chosen baseline is part of it, as in "local 42"; without, a change
// of baseline goes unnoticed. Tokens to be compared must be made with the same flag.
ComparePane::Token ComparePane::token(bool withBaseline) const
{
    Token made;
    if (const std::optional<LocalCmd> selected = m_controller.selCmd()) {
        made.time = selected->time;
        made.command = selected->command;
    }
    if (withBaseline) {
        if (const std::optional<BaselineCmd> server = m_controller.selServerBaseline())
            made.baseline = "server " + server->location + ' ' + server->executeTime.toString(Qt::ISODateWithMs);
        else if (const std::optional<LocalCmd> local = m_controller.selLocalBaselineCmd())
            made.baseline = "local " + QString::number(local->id());
    }
    return made;
}

void ComparePane::updateLeftText(const QString& text)
{
    // nullopt stands for the side not being set. It differs from an empty text, which callers pass
    // to clear a side.
    m_compare.setCompareText(text, std::nullopt);
}

void ComparePane::updateRightText(const QString& text)
{
    m_compare.setCompareText(std::nullopt, text);
}

QCoro::Task<> ComparePane::loadCommandList()
{
    Connection* session = connection();
    if (!session)
        co_return;
    const QPointer<ComparePane> self(this);
    const QList<LocalCmd> list = co_await m_services.localCmdDb.getList(m_uniqueId, kRecentRecords);
    // The filter looks the session up again after the wait; if the tab has closed meanwhile, the
    // list becomes empty.
    if (self)
        m_controller.setCmdList(filterCommandList(list));
}

QList<LocalCmd> ComparePane::filterCommandList(const QList<LocalCmd>& list) const
{
    Connection* session = connection();
    if (!session)
        return {};
    const ConnectionData& data = session->data();
    QList<LocalCmd> kept;
    for (const LocalCmd& cmd : list) {
        const std::optional<FullCmdInfo> full = m_services.fullCmdMgr.getFullCmd(data.tenantId, cmd.command, data.subType);
        // An entry found in the full commands decides alone, by whether its mode is known. The
        // limited commands are asked just when there is no such entry.
        if (full ? full->mode != CommandModeType::unknown : !m_services.limitCmdMgr.isUnknownCmd(cmd.command))
            kept.append(cmd);
    }
    return kept;
}

QCoro::Task<> ComparePane::onCliRecordChange()
{
    const QPointer<ComparePane> self(this);
    co_await loadCommandList();
    // While a result is shown the list is updated but the selection stays, so the compared command
    // is not changed under the user.
    if (!self || m_resultShown)
        co_return;
    // Read before the selection moves, to tell below whether the newest record is of another
    // command.
    const std::optional<LocalCmd> noted = m_controller.selCmd();
    const int count = static_cast<int>(m_controller.cmdList().size());
    // The last record is selected: index 4 of five, and 0 for an empty list.
    m_controller.selectCommand(count > 0 ? count - 1 : 0);
    rebuild();
    refreshLater();
    // Running the same command again keeps the chosen baseline and its text; another command makes
    // both meaningless.
    if (!sameCommand(m_controller.selCmd(), noted)) {
        m_controller.deselectBaseline();
        updateRightText(QString());
    }
}

QCoro::Task<> ComparePane::onLoadCmdData()
{
    // Cleared before reading, so the previous command's output does not stay on the left during
    // the read or after one that gives nothing.
    updateLeftText(QString());
    const std::optional<LocalCmd> selected = m_controller.selCmd();
    if (!selected)
        co_return;
    const Token asked = token(false);
    const QPointer<ComparePane> self(this);
    const std::optional<QString> data = co_await m_services.localCmdDb.getCommandData(*selected);
    // An output read for a record that is no longer selected belongs to another command.
    if (!self || !data || token(false) != asked)
        co_return;
    // List and index are read again after the wait, because a reload may have moved the record;
    // the token has confirmed that it is still the selected one. The output is stored in the list
    // entry as well as shown.
    QList<LocalCmd> list = m_controller.cmdList();
    list[m_controller.selCmdIndex()].data = *data;
    m_controller.setCmdList(std::move(list));
    updateLeftText(*data);
    rebuild();
}

void ComparePane::scrollToCmd(const LocalCmd& cmd)
{
    Connection* session = connection();
    if (!session)
        return;
    // Entries are matched by time. A record the session's recorder does not hold leaves the
    // terminal where it is.
    const std::optional<int> entry = session->cliRecorder().find(cmd.time);
    if (entry)
        session->pentrelController().scrollToLine(
            static_cast<int>(session->cliRecorder().entries().at(static_cast<size_t>(*entry)).line));
}

void ComparePane::onSelectCmdList(bool indexChanged, bool commandChanged)
{
    if (const std::optional<LocalCmd> selected = m_controller.selCmd())
        scrollToCmd(*selected);
    // Another record of the same command makes the shown result outdated but keeps the baseline,
    // which is dropped below when the command itself differs. The left text is loaded separately,
    // by onLoadCmdData.
    if ((indexChanged || commandChanged) && m_resultShown) {
        m_resultShown = false;
        rebuild();
    }
    if (commandChanged) {
        refreshLater();
        m_controller.deselectBaseline();
        updateRightText(QString());
    }
}

void ComparePane::refreshLater()
{
    spawnGuarded(onPressedRefreshBaseline());
}

void ComparePane::reloadLater()
{
    const QPointer<ComparePane> self(this);
    // The pointer is passed as a parameter because parameters are copied into the coroutine's
    // frame, whereas captures would go with the temporary lambda while the coroutine still waits.
    spawnGuarded([](QPointer<ComparePane> pane) -> QCoro::Task<> {
        if (pane)
            co_await pane->loadCommandList();
    }(self));
}

QCoro::Task<> ComparePane::onPressedRefreshBaseline()
{
    if (!m_controller.selCmd())
        co_return;
    // The rebuild after this removes the baseline menu and shows the spinner until the flag is
    // cleared below.
    m_refreshing = true;
    rebuild();
    const QPointer<ComparePane> self(this);
    QTimer delay;
    delay.setSingleShot(true);
    delay.start(kRefreshDelayMs);
    co_await delay;
    if (!self)
        co_return;
    // Started without waiting, so a slow server does not hold the spinner: the refresh ends with
    // the local list, and the server list arrives with its own rebuild.
    spawnGuarded(loadServerBaselineList());
    co_await loadLocalBaselineList();
    if (!self)
        co_return;
    m_refreshing = false;
    rebuild();
}

QCoro::Task<> ComparePane::loadServerBaselineList()
{
    m_services.log.info(Logs::main, QStringLiteral("load server baseline"));
    Connection* session = connection();
    const std::optional<LocalCmd> selected = m_controller.selCmd();
    if (!session || !selected)
        co_return;
    const ConnectionData& data = session->data();
    const BaselineCmdReq request{data.devId(), selected->command, kServerBaselines, data.subType};
    // Set before the request below, which is to go out under this session's tenant and domain.
    m_services.web.setTenantDomain(data.tenantId, data.domainId);
    const Token asked = token(false);
    const QPointer<ComparePane> self(this);
    BaselineCmdRsp rsp = co_await m_services.web.getBaselineCommand(request);
    // A list of another command than the one selected now is dropped.
    if (!self || token(false) != asked)
        co_return;
    // After a failure the old list could offer baselines of another command, so the list, the
    // choice and the right text are all emptied.
    if (rsp.hasError()) {
        m_services.log.warn(Logs::main, QStringLiteral("load server baseline fail"));
        m_controller.setServerBaseineList({});
        rebuild();
        m_controller.deselectBaseline();
        updateRightText(QString());
        co_return;
    }
    m_controller.setServerBaseineList(std::move(rsp.baselines));
    rebuild();
}

QCoro::Task<> ComparePane::loadLocalBaselineList()
{
    Connection* session = connection();
    const std::optional<LocalCmd> selected = m_controller.selCmd();
    if (!session || !selected)
        co_return;
    const Token asked = token(false);
    const QPointer<ComparePane> self(this);
    QList<LocalCmd> list = co_await CompareSources::localBaselines(m_services, session->connectionData(), selected->command);
    // No rebuild is needed here, as onPressedRefreshBaseline does one after awaiting this list.
    if (self && token(false) == asked)
        m_controller.setLocalBaseineList(std::move(list));
}

QCoro::Task<> ComparePane::onSelectBaseline(bool changed)
{
    if (!changed)
        co_return;
    Connection* session = connection();
    if (!session)
        co_return;
    // The shown result was made with the previous baseline, so it is hidden before the new output
    // is loaded.
    if (m_resultShown) {
        m_resultShown = false;
        rebuild();
    }
    // Made with the baseline included, since choosing another one for the same command must also
    // discard this load.
    const Token asked = token(true);
    const QPointer<ComparePane> self(this);
    std::optional<QString> text;
    if (const std::optional<BaselineCmd> server = m_controller.selServerBaseline()) {
        m_services.log.info(Logs::main, QStringLiteral("load server baseline data"));
        text = co_await CompareSources::commandData(m_services, session->connectionData(), *server);
    } else if (const std::optional<LocalCmd> local = m_controller.selLocalBaselineCmd()) {
        m_services.log.info(Logs::main, QStringLiteral("load local baseline data"));
        text = co_await CompareSources::commandData(m_services, session->connectionData(), *local);
    } else {
        // With neither kind chosen there is nothing to load, and the right text stays as it is.
        co_return;
    }
    // The output of a baseline that is no longer chosen must not reach the right side.
    if (!self || token(true) != asked)
        co_return;
    // An output that could not be had clears the right side, so the old baseline's text is not
    // taken for the new one's.
    updateRightText(text.value_or(QString()));
}

QCoro::Task<> ComparePane::onPressedCompare()
{
    // Stays set until finish runs, so a second press during the compare or the wait after it is
    // ignored.
    if (m_comparing)
        co_return;
    m_comparing = true;
    m_resultShown = false;
    if (m_currentHeight <= kCollapsedHeight)
        switchHeight();
    rebuild();
    QElapsedTimer took;
    took.start();
    const QPointer<ComparePane> self(this);
    co_await m_compare.doCompare();
    if (!self)
        co_return;
    const auto finish = [self] {
        if (!self)
            return;
        self->m_comparing = false;
        self->m_resultShown = true;
        self->rebuild();
    };
    const qint64 elapsed = took.elapsed();
    // Keeps "Comparing..." visible for a minimum time, so a quick compare does not make it
    // flicker. If the minimum were 500 ms, a compare of 120 ms would show its result 380 ms later,
    // and one of 700 ms at once.
    if (elapsed < kMinComparingMs)
        QTimer::singleShot(static_cast<int>(kMinComparingMs - elapsed), this, finish);
    else
        finish();
}

QCoro::Task<> ComparePane::onPressedChanges()
{
    if (!connection())
        co_return;
    // No command or lists are handed over, so the dialog starts from what the session's compare
    // pane has selected and loaded.
    co_await CompareDialog::show(this, m_services, m_uniqueId);
}

// Gives true once the server has deleted the tag, when the baseline refresh has been started but
// not awaited. After an error the message is shown first and false follows when it has been
// closed.
QCoro::Task<bool> ComparePane::onDeleteTag(QString tagId)
{
    const QPointer<ComparePane> self(this);
    const WebRsp rsp = co_await m_services.web.deleteTag(tagId);
    if (!self)
        co_return false;
    if (rsp.hasError()) {
        co_await UtilWidgets::webMsgbox(this, QStringLiteral("Failed to delete tag."), rsp);
        co_return false;
    }
    refreshLater();
    co_return true;
}

QCoro::Task<> ComparePane::onScheduleCmd()
{
    // Copied before the screen opens, so the command is the one selected at the press. Without a
    // selection an empty command is passed on.
    const std::optional<LocalCmd> selected = m_controller.selCmd();
    const QPointer<ComparePane> self(this);
    co_await CompareActions::schedule(this, m_services, m_uniqueId, selected ? selected->command : QString());
    if (self)
        co_await loadCommandList();
}

QCoro::Task<> ComparePane::onViewCliRecord()
{
    if (!connection())
        co_return;
    const QPointer<ComparePane> self(this);
    // The records page is an optional hook; when none is set the request is just logged. The
    // command list is reloaded in both cases.
    if (m_services.screens.cliRecords)
        co_await m_services.screens.cliRecords(this, m_uniqueId);
    else
        m_services.log.info(Logs::main, "open cli records page " + m_uniqueId);
    if (self)
        co_await loadCommandList();
}

QList<CVMenuItem> ComparePane::compareViewMenu(Terminal& terminal)
{
    Connection* session = connection();
    const bool left = &terminal == &m_compare.terminalLeft();
    const std::optional<LocalCmd> selected = m_controller.selCmd();
    CompareActions::MenuTarget target{m_uniqueId, PentrelHelper(terminal).getSelectionText(),
                                      session && !session->data().isLocal, std::nullopt, std::nullopt};
    if (selected) {
        // The right side has a record just for a local baseline; a server one leaves it unset. The
        // command to schedule is the selected one on both sides, as the baseline was looked up for
        // that command.
        target.record = left ? selected : m_controller.selLocalBaselineCmd();
        target.scheduleCommand = selected->command;
    }
    const QPointer<ComparePane> self(this);
    // The menu's actions may finish after the pane has gone, hence the guarded pointer. A save can
    // add a baseline, so the baselines are refreshed, while scheduling reloads the command list.
    target.onSaved = [self] {
        if (self)
            self->refreshLater();
    };
    target.onScheduled = [self] {
        if (self)
            self->reloadLater();
    };
    return CompareActions::viewMenu(this, m_services, std::move(target));
}
