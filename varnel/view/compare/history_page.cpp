/*
 * Shows the kept outputs of a session's command in a dialog: the commands on top, the dated
 * outputs on the left, and the tags, a compare link and the text on the right. m_state holds what
 * is shown, and rebuild makes the changeable widgets anew from it, so the handlers change m_state
 * first and rebuild afterwards. Data flows from the command list to the history of the chosen
 * command to the text of the tapped entry. The handlers are coroutines that test a QPointer after
 * a wait before they touch the page again, since it can close meanwhile.
 */
#include "varnel/view/compare/history_page.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "pentrel/frontend/terminal_style.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/baseline_rsp.h"
#include "varnel/net/web_client.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/util/time_helper.h"
#include "varnel/view/compare/compare_dialog.h"
#include "varnel/view/compare/compare_sources.h"
#include "varnel/widget/cv/cli_data_view.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/cv_label.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/multi_tag.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/tag_chips.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kListWidth = 200;
constexpr int kIconSize = 16;
const QString kNoData = QStringLiteral("No Data");

} // namespace

// The page is made inside build, which normalShowDialog calls, so a QPointer carries it out to
// this coroutine. It is null when no page was made or when it is already gone.
QCoro::Task<> HistoryPage::show(QWidget* context, CompareServices services, QString command, QString uniqueId)
{
    QPointer<HistoryPage> page;
    const auto build = [&](DialogCloser<bool>) {
        page = new HistoryPage(services, command, uniqueId);
        return UtilWidgets::normalDialog(page, QStringLiteral("View Command History"));
    };
    // A QCoro task starts running when it is created, so the dialog opens here and only the wait
    // for its closing is left for the end. Waiting at this point would hold initState back until
    // the page had closed.
    QCoro::Task<std::optional<bool>> closed = UtilWidgets::normalShowDialog<bool>(build, context);
    if (page)
        spawnGuarded(page->initState());
    co_await std::move(closed);
}

// Builds the frame that stays for the life of the page. The command row gets its label first and a
// stretch after it, and rebuild relies on that order when it inserts the drop-down at index 1.
HistoryPage::HistoryPage(CompareServices services, QString command, QString uniqueId, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_command(std::move(command))
    , m_uniqueId(std::move(uniqueId))
{
    setObjectName(QStringLiteral("historyPage"));
    setFixedSize(kWidth, kHeight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_commandRow = new QHBoxLayout();
    m_commandRow->addWidget(new CVLabel(QStringLiteral("Command:")));
    m_commandRow->addStretch(1);
    page->addLayout(m_commandRow);
    auto* body = new QHBoxLayout();
    page->addLayout(body, 1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("historyScroll"));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    m_scroll = scroll;
    QWidget* border = UtilWidgets::normalBorder(scroll);
    border->setFixedWidth(kListWidth);
    body->addWidget(border);
    m_column = new QVBoxLayout();
    body->addLayout(m_column, 1);
    m_tagBox = new QWidget();
    m_tagBox->setObjectName(QStringLiteral("historyTags"));
    new QHBoxLayout(m_tagBox);
    m_tagBox->layout()->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_tagBox);
    rebuild();
}

void HistoryPage::rebuild()
{
    // Null on the first call, from the constructor, where delete does nothing. A deleted widget
    // leaves its layout too, so index 1 is again the place between the label and the stretch.
    delete m_commands;
    // Before the commands arrive the list is empty and selectedCommand is 0; 0 < 0 fails and the
    // caption stays empty instead of reading past the end.
    const QString caption = m_state.selectedCommand < m_state.commandList.size()
        ? m_state.commandList.at(m_state.selectedCommand)
        : QString();
    const QPointer<HistoryPage> self(this);
    m_commands = new PopupDropdown(m_state.commandList, caption, {.onIndex = [self](int index) {
                                       if (self)
                                           spawnGuarded(self->onSelectCommand(index));
                                   }});
    m_commands->setObjectName(QStringLiteral("historyCommands"));
    m_commandRow->insertWidget(1, m_commands);
    buildHistoryList();
    buildTag();
    setText(m_state.text);
}

// While loading, the list holds no row at all, so "No History" appears only once loading is over.
// That row has index 0 and can be tapped and marked although no entry stands behind it, which is
// why selectedEntry has to be checked against the size of historyList before use.
void HistoryPage::buildHistoryList()
{
    m_list = new QWidget();
    m_list->setObjectName(QStringLiteral("historyList"));
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (!m_state.loading) {
        const QPointer<HistoryPage> self(this);
        const auto tap = [self](int index) {
            if (self)
                spawnGuarded(self->onTapHistoryList(index));
        };
        if (m_state.historyList.isEmpty())
            rows->addWidget(UtilWidgets::normalListItem(0, tap, m_state.selectedEntry == 0,
                                                          UtilWidgets::listItemText(QStringLiteral("No History"))));
        for (int i = 0; i < m_state.historyList.size(); ++i)
            rows->addWidget(UtilWidgets::normalListItem(
                i, tap, i == m_state.selectedEntry,
                UtilWidgets::listItemText(TimeHelper::ymdhms12(m_state.historyList.at(i).executeTime))));
    }
    // Takes the spare height, so that a few rows stay together at the top.
    rows->addStretch(1);
    // The scroll area deletes the list it showed.
    m_scroll->setWidget(m_list);
}

void HistoryPage::buildTag()
{
    QLayout* row = m_tagBox->layout();
    // A layout item does not own its widget, so both are deleted. The stretch has no widget;
    // deleting null is harmless.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The cast holds because the constructor gives m_tagBox a QHBoxLayout.
    auto* line = static_cast<QHBoxLayout*>(row);
    line->addWidget(new CVLabel(QStringLiteral("Tag:")));
    const bool chosen = m_state.selectedEntry >= 0 && m_state.selectedEntry < m_state.historyList.size();
    const QList<TagInfo> tags = chosen ? m_state.historyList.at(m_state.selectedEntry).tags : QList<TagInfo>();
    if (tags.isEmpty())
        line->addWidget(new CVLabel(QStringLiteral("none")));
    else
        line->addWidget(new MultiTag(TagChips::infos(tags)));
    line->addStretch(1);
    auto* icon = new QLabel();
    icon->setPixmap(CvIcons::pixmap(QStringLiteral("compare"), {kIconSize, kIconSize}));
    line->addWidget(icon);
    LinkOptions options;
    // Tests data and not text: for an empty reply text reads "No Data" while data stays empty, and
    // there is nothing to compare.
    if (!m_state.data.isEmpty()) {
        const QPointer<HistoryPage> self(this);
        options.onPressed = [self] {
            if (self)
                spawnGuarded(self->onPressedCompare());
        };
    }
    m_compare = new Link(QStringLiteral("Compare"), options);
    m_compare->setObjectName(QStringLiteral("historyCompare"));
    m_compare->setEnabled(!m_state.data.isEmpty());
    line->addWidget(m_compare);
}

void HistoryPage::setText(const QString& text)
{
    m_state.text = text;
    delete m_view;
    Connection* connection = m_services.connectionMgr.find(m_uniqueId);
    const TerminalViewController* settings = connection ? &connection->terminalViewController() : nullptr;
    const QFont font = settings ? terminalFont(settings->fontFamily(), settings->fontWeight(), settings->fontSize())
                                : terminalFont({}, QFont::Normal, 14);
    m_view = new CliDataView(text, font);
    m_view->setObjectName(QStringLiteral("historyText"));
    m_column->addWidget(m_view, 1);
}

QCoro::Task<> HistoryPage::initState()
{
    m_services.log.info(Logs::main, QStringLiteral("load command list"));
    const QPointer<HistoryPage> self(this);
    QStringList commands = co_await m_services.localCmdDb.getCommandList(m_uniqueId);
    if (!self)
        co_return;
    m_state.commandList = std::move(commands);
    // indexOf gives -1 for a command that is not in the list; max turns that into 0, the first
    // command.
    m_state.selectedCommand = std::max(0, static_cast<int>(m_state.commandList.indexOf(m_command)));
    rebuild();
    co_await loadHistoryList();
}

// Empties the page before asking the server, so that nothing of the previous command stays on view
// during the wait. After a failed query the list is shown empty and the message follows.
QCoro::Task<> HistoryPage::loadHistoryList()
{
    m_services.log.info(Logs::main, QStringLiteral("load history list"));
    m_state.historyList.clear();
    m_state.selectedEntry = -1;
    m_state.data.clear();
    m_state.text.clear();
    m_state.loading = true;
    rebuild();
    Connection* connection = m_services.connectionMgr.find(m_uniqueId);
    if (!connection || m_state.selectedCommand >= m_state.commandList.size())
        co_return;
    const ConnectionData& data = connection->data();
    const BaselineCmdReq request{data.devId(), m_state.commandList.at(m_state.selectedCommand), kHistoryCount,
                                 data.subType};
    // The request itself names no tenant or domain, so the client has to be told them before it is
    // sent.
    m_services.web.setTenantDomain(data.tenantId, data.domainId);
    const QPointer<HistoryPage> self(this);
    BaselineCmdRsp rsp = co_await m_services.web.getBaselineCommand(request);
    if (!self)
        co_return;
    m_state.loading = false;
    if (rsp.hasError()) {
        rebuild();
        co_await UtilWidgets::webMsgbox(this, QStringLiteral("Failed to query the command history list."), rsp);
        co_return;
    }
    // Newest first; entries with the same time keep the order in which they came.
    std::stable_sort(rsp.baselines.begin(), rsp.baselines.end(),
                     [](const BaselineCmd& a, const BaselineCmd& b) { return a.executeTime > b.executeTime; });
    m_state.historyList = std::move(rsp.baselines);
    m_state.selectedEntry = -1;
    if (m_state.historyList.isEmpty())
        m_state.text = kNoData;
    rebuild();
}

// Runs for the "No History" row too: the row is marked and the method ends. For a real entry the
// old data is cleared before the request, which also disables the compare link until the new
// output is there.
QCoro::Task<> HistoryPage::onTapHistoryList(int index)
{
    m_state.selectedEntry = index;
    rebuild();
    if (m_state.historyList.isEmpty())
        co_return;
    m_services.log.info(Logs::main, QStringLiteral("load history data"));
    m_state.data.clear();
    m_state.text.clear();
    rebuild();
    if (!m_services.connectionMgr.find(m_uniqueId) || index < 0 || index >= m_state.historyList.size())
        co_return;
    // The index is the token of this request: after tapping 2 and then 5, the reply for 2 finds
    // selectedEntry at 5. Loading another history sets it to -1, which fails the test as well.
    const QPointer<HistoryPage> self(this);
    const BselineDataRsp rsp = co_await m_services.web.getBaselineData(m_state.historyList.at(index).location);
    // A reply for an entry that is no longer the chosen one would show another output.
    if (!self || m_state.selectedEntry != index)
        co_return;
    if (rsp.hasError()) {
        co_await UtilWidgets::webMsgbox(this, QStringLiteral("Failed to query the command history."), rsp);
        co_return;
    }
    m_state.data = rsp.content;
    m_state.text = rsp.content.isEmpty() ? kNoData : rsp.content;
    rebuild();
}

QCoro::Task<> HistoryPage::onSelectCommand(int index)
{
    m_state.selectedCommand = index;
    rebuild();
    co_await loadHistoryList();
}

QCoro::Task<> HistoryPage::onPressedCompare()
{
    Connection* connection = m_services.connectionMgr.find(m_uniqueId);
    if (!connection || m_state.selectedEntry < 0 || m_state.selectedEntry >= m_state.historyList.size())
        co_return;
    // Copies, because a tap or another command can change m_state during the wait below, and the
    // compare must get the entry it was opened for.
    const BaselineCmd entry = m_state.historyList.at(m_state.selectedEntry);
    const QList<BaselineCmd> history = m_state.historyList;
    const QPointer<HistoryPage> self(this);
    QList<LocalCmd> local = co_await CompareSources::localBaselines(m_services, connection->connectionData(), entry.command);
    if (!self)
        co_return;
    co_await CompareDialog::show(this, m_services, m_uniqueId, entry, std::move(local), history);
}
