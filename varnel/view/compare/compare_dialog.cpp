/*
 * Shows two recorded outputs side by side, with the number of differences, switches for each kind
 * of line and buttons to step through the differences. The dialog is a view on CompareDialogState,
 * which holds the commands, the baseline lists and the compare controller. User input goes to the
 * state or its controller, and the state's changed signal leads to onCompareChanged(), which
 * rewrites the texts. show() opens the dialog first and then starts the state's loading, so the
 * window is there while the outputs are fetched.
 */
#include "varnel/view/compare/compare_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "varnel/compare/compare_theme.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/string_helper.h"
#include "varnel/view/compare/baseline_menu_entries.h"
#include "varnel/view/compare/compare_views.h"
#include "varnel/view/compare/drop_down_button.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/text_check_box.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr int kTitleLength = 20;
constexpr int kIconSize = 16;
constexpr int kGap = 10;

// Ties one kind of line to its look, its switch and its count through member pointers, so the bar
// and the counters are handled by loops instead of four copies of the code.
struct SummaryKind {
    const char* word;
    TerminalColor fill;
    TerminalColor border;
    void (CompareController::*set)(bool);
    bool DisplayOption::*shown;
    int CompareSummary::*count;
};

// The position in this table is also the position in m_summary. The words carry blanks on both
// sides because a number is put directly in front of them.
const std::array<SummaryKind, 4> kKinds{{
    {" Unchanged ", CompareTheme::bgRowColorNoChange, CompareTheme::bgBorderColorNoChange,
     &CompareController::setShowNoChanged, &DisplayOption::showNoChanged, &CompareSummary::noChangedCount},
    {" Added ", CompareTheme::bgRowColorAdded, CompareTheme::bgBorderColorAdded, &CompareController::setShowAdded,
     &DisplayOption::showAdded, &CompareSummary::addedCount},
    {" Removed ", CompareTheme::bgRowColorRemoved, CompareTheme::bgBorderColorRemoved,
     &CompareController::setShowRemoved, &DisplayOption::showRemoved, &CompareSummary::removedCount},
    {" Modified ", CompareTheme::bgRowColorModifyed, CompareTheme::bgBorderColorModifyed,
     &CompareController::setShowModifyed, &DisplayOption::showModifyed, &CompareSummary::modifiedCount},
}};

// fromRgba() keeps the alpha that a plain QColor(QRgb) would drop, and HexArgb writes it in the
// form style sheets read: 0x80FF0000 becomes "#80ff0000".
QString argb(TerminalColor color)
{
    return QColor::fromRgba(color).name(QColor::HexArgb);
}

QWidget* flag(const SummaryKind& kind)
{
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("summaryFlag"));
    box->setFixedSize(20, 12);
    // The selector with the object name limits the style to this frame.
    box->setStyleSheet(QStringLiteral("QFrame#summaryFlag { background: %1; border: 1px solid %2; }")
                           .arg(argb(kind.fill), argb(kind.border)));
    return box;
}

QPushButton* iconButton(const QString& icon, std::function<void()> onPressed)
{
    auto* button = new QPushButton();
    button->setObjectName(icon);
    button->setIcon(CvIcons::icon(icon, {kIconSize, kIconSize}));
    button->setIconSize({kIconSize, kIconSize});
    button->setFlat(true);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onPressed));
    return button;
}

} // namespace

QCoro::Task<> CompareDialog::show(QWidget* context, CompareServices services, QString uniqueId, CompareItem leftCommand,
                                  std::optional<QList<LocalCmd>> localBaseineList,
                                  std::optional<QList<BaselineCmd>> serverBaseineList)
{
    Connection* connection = services.connectionMgr.find(uniqueId);
    if (!connection)
        co_return;
    // Built before the dialog opens, so the connection is not needed after the wait.
    const QString title = titleFor(connection->data().stDeviceSetting.hostname);
    QPointer<CompareDialogState> state;
    // Captures by reference and moves the arguments out, so it is fit for one call within this
    // coroutine. The references stay valid because the coroutine's frame lives until the dialog
    // has closed.
    const auto build = [&](DialogCloser<bool>) {
        auto* dialog = new CompareDialog(new CompareDialogState(services, uniqueId, std::move(leftCommand),
                                                                std::move(localBaseineList), std::move(serverBaseineList)));
        state = &dialog->state();
        return UtilWidgets::normalDialog(dialog, title);
    };
    QCoro::Task<std::optional<bool>> closed = UtilWidgets::normalShowDialog<bool>(build, context);
    // The pointer is set once build has run and turns null again if the dialog is already gone.
    // Loading is started without waiting for it, so that this coroutine can go on to wait for the
    // close.
    if (state)
        spawnGuarded(state->open());
    co_await std::move(closed);
}

QString CompareDialog::titleFor(const QString& hostname)
{
    return QStringLiteral("Compare CLI Command for ") + StringHelper::ellipses(hostname, kTitleLength);
}

CompareDialog::CompareDialog(CompareDialogState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    // Makes the dialog the owner of the state. It comes before the other children are created,
    // which matters for the order of destruction.
    m_state->setParent(this);
    setObjectName(QStringLiteral("compareDialog"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildCommandBar());
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(buildSides());
    column->addSpacing(kGap);
    Connection* connection = m_state->connection();
    // Without a connection the dialog has its bar and side buttons but no output views.
    if (connection) {
        const TerminalViewController& font = connection->compareTerminalViewController();
        // Copies the connection's compare settings into the dialog's own m_compareFont, which the
        // views are then given.
        m_compareFont.setLineNumberVisible(font.lineNumberVisible());
        m_compareFont.setFontFamily(font.fontFamily());
        m_compareFont.setFontWeight(font.fontWeight());
        m_compareFont.setFontSize(font.fontSize());
        const QPointer<CompareDialog> self(this);
        m_views = new CompareViews(m_compareFont, m_state->controller(), true,
                                   [self](QPoint at, Terminal& terminal) {
                                       if (self)
                                           spawnGuarded(CVPopMenu::popUpItems(
                                               self, at, self->m_state->compareViewMenu(self, terminal)));
                                   });
        column->addWidget(m_views, 1);
    }
    connect(m_state, &CompareDialogState::changed, this, &CompareDialog::onCompareChanged);
    // Fills in the texts for the first time. It needs the labels and buttons made by
    // buildCommandBar() and buildSides(), so it has to stay after both.
    onCompareChanged();
}

// Qt deletes children in the base destructor, after the members are gone. Deleting the views here
// also ends them before m_compareFont, and takes them off the list of children so they are not
// deleted twice.
CompareDialog::~CompareDialog()
{
    // The views use the state's controller; the state is a child made before them.
    delete m_views;
}

QWidget* CompareDialog::buildCommandBar()
{
    auto* bar = new QWidget();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 8);
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("command"), {kIconSize, kIconSize}));
    row->addWidget(icon);
    auto* command = new CVLabel(StringHelper::ellipses(m_state->strCommand(), kTitleLength));
    command->setObjectName(QStringLiteral("compareCommand"));
    // The label is cut to kTitleLength, so the tooltip gives the full command.
    command->setToolTip(m_state->strCommand());
    row->addWidget(command);
    row->addStretch(1);
    CompareController& controller = m_state->controller();
    for (size_t i = 0; i < kKinds.size(); ++i) {
        const SummaryKind& kind = kKinds.at(i);
        // The switch starts with the value in the controller's display options and writes back
        // through the matching setter. Its caption is empty until onCompareChanged() writes the
        // count.
        m_summary.at(i) = new TextCheckBox(QString(), controller.displayOption().*kind.shown,
                                           [&controller, set = kind.set](bool value) { (controller.*set)(value); });
        row->addWidget(m_summary.at(i));
        row->addWidget(flag(kind));
    }
    row->addStretch(1);
    m_status = new CVLabel(QString());
    m_status->setObjectName(QStringLiteral("compareStatus"));
    row->addWidget(m_status);
    row->addWidget(iconButton(QStringLiteral("down"), [this] { m_state->onPressedNextdiff(); }));
    row->addWidget(iconButton(QStringLiteral("up"), [this] { m_state->onPressedPrediff(); }));
    return bar;
}

QWidget* CompareDialog::buildSides()
{
    auto* sides = new QWidget();
    auto* row = new QHBoxLayout(sides);
    row->setContentsMargins(0, 0, 0, 0);
    for (const CompareViewSide side : {CompareViewSide::Left, CompareViewSide::Right}) {
        // A reference to the member pointer, so that dropDownButton() stores the menu in
        // m_leftMenu or m_rightMenu, where fillSideMenu() looks for it.
        QMenu*& menu = side == CompareViewSide::Left ? m_leftMenu : m_rightMenu;
        QPushButton* button = dropDownButton(side == CompareViewSide::Left ? "leftSide" : "rightSide",
                                             [this, side] { fillSideMenu(side); }, menu);
        (side == CompareViewSide::Left ? m_left : m_right) = button;
        row->addWidget(button, 1);
    }
    return sides;
}

QPushButton* CompareDialog::sideButton(CompareViewSide side) const
{
    return side == CompareViewSide::Left ? m_left : m_right;
}

// Refills the menu before returning it, so the caller gets entries that match the state's present
// lists.
QMenu* CompareDialog::sideMenu(CompareViewSide side)
{
    fillSideMenu(side);
    return side == CompareViewSide::Left ? m_leftMenu : m_rightMenu;
}

void CompareDialog::fillSideMenu(CompareViewSide side)
{
    QMenu* menu = side == CompareViewSide::Left ? m_leftMenu : m_rightMenu;
    menu->clear();
    // Picks arrive later through the menu's actions; a state that is gone by then makes them do
    // nothing.
    const QPointer<CompareDialogState> state(m_state);
    const auto choose = [state, side](CompareChoice::List list, int index) {
        if (!state)
            return;
        // List and index travel as a pair, so unlike the ids of BaselineMenu they need no offset
        // and no limit on the entries. The third local record is {local, 2}.
        const CompareChoice choice{list, index};
        spawnGuarded(side == CompareViewSide::Left ? state->onSelectedCommandLeft(choice)
                                                   : state->onSelectedCommandRight(choice));
    };
    // Both sides offer the same lists. No isSelected or onDeleteTag is given, so no entry is
    // highlighted.
    BaselineMenuEntries::fill(*menu, m_state->serverBaseineList(), m_state->localBaseineList(),
                              {[choose](int index) { choose(CompareChoice::List::server, index); },
                               [choose](int index) { choose(CompareChoice::List::local, index); }});
}

// Renews the texts from the state and changes nothing in it, so it can run at any time once the
// widgets exist.
void CompareDialog::onCompareChanged()
{
    const CompareController& controller = m_state->controller();
    // A compare that is unfinished or failed has no usable summary; a blank one takes its place,
    // so that counts of an earlier compare do not stay on screen.
    const bool compared = controller.status() == CompareStatus::compared && !controller.lastCompareFailed();
    const CompareSummary summary = compared ? controller.getCompareSummary() : CompareSummary{};
    // The table's member pointer picks the count for the switch at the same position: an
    // addedCount of 3 gives "3 Added ".
    for (size_t i = 0; i < kKinds.size(); ++i)
        m_summary.at(i)->caption()->setText(QString::number(summary.*kKinds.at(i).count) + kKinds.at(i).word);
    m_status->setText(m_state->statusText());
    m_left->setText(m_state->getCommandTitle(m_state->leftCmd()));
    m_right->setText(m_state->getCommandTitle(m_state->rightCmd()));
}
