/*
 * Sends one line of typed commands to several open terminal sessions at once. The label opens a
 * picker for the targets, and Enter in the field splits the text, builds a payload for each target
 * and pastes it into that terminal. The choice of targets and the history live in the shared
 * BatchCommandMgr, not in this view, so rebuild() must run after a change of targets to bring the
 * label up to date. Key and mouse events of the two child widgets arrive through eventFilter().
 */
#include "varnel/view/home/batch_command_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "varnel/mgr/batch_command_mgr.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "pentrel/terminal/terminal.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/view/home/select_connection_view.h"

namespace {

constexpr int kHeight = 30;

} // namespace

BatchCommandView::BatchCommandView(const HomeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("batchCommandView"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("BatchCommandView { background: #1E1E1E; }"
                                 "QLabel, QLineEdit { color: #CFCECE; font-size: 14px; background: transparent;"
                                 " border: none; selection-background-color: #808080; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 0, 0);
    row->setSpacing(5);
    m_chooser = new QLabel(this);
    m_chooser->setObjectName(QStringLiteral("batchTargetChooser"));
    m_chooser->setTextFormat(Qt::PlainText);
    m_chooser->setCursor(Qt::PointingHandCursor);
    m_chooser->installEventFilter(this);
    row->addWidget(m_chooser);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("batchCommandField"));
    m_field->setPlaceholderText(
        QStringLiteral("Input CLI commands here, press \"Enter\" to send to selected connections."));
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { onSubmitted(m_field->text()); });
    row->addWidget(m_field, 1);
    rebuild();
}

void BatchCommandView::rebuild()
{
    m_chooser->setText(chooserText() + QStringLiteral(" \u25BE"));
}

QString BatchCommandView::chooserText() const
{
    BatchCommandMgr& batch = m_services.batchCmdMgr;
    if (batch.allConnections())
        return QStringLiteral("All Connections");
    // Ids of closed sessions are no targets, so they are not counted.
    qsizetype count = 0;
    for (const QString& id : batch.selectedIds()) {
        if (m_services.connectionMgr.find(id))
            ++count;
    }
    // Zero and one both take the singular: "0 Connection", "1 Connection", "2 Connections".
    return QString::number(count) + (count < 2 ? QStringLiteral(" Connection") : QStringLiteral(" Connections"));
}

QStringList BatchCommandView::getCommandList(const QString& text)
{
    // Enter in an empty field sends a bare carriage return to the targets. Otherwise empty pieces
    // are dropped: "a;;b" gives "a" and "b", while ";" gives an empty list and nothing is sent.
    if (text.isEmpty())
        return {QStringLiteral("\r")};
    return text.split(';', Qt::SkipEmptyParts);
}

QString BatchCommandView::payload(const QStringList& commands, bool live)
{
    // For a connected session "a" and "b" become "a\nb\n", so the last command is ended too; for
    // one that is not connected the final newline is left off. A lone carriage return or a single
    // space is passed unchanged.
    const QString joined = commands.join('\n');
    if (!live || joined == QStringLiteral("\r") || joined == QStringLiteral(" "))
        return joined;
    return joined + '\n';
}

QList<Connection*> BatchCommandView::getConnectionList() const
{
    QList<Connection*> targets;
    ConnectionMgr& connections = m_services.connectionMgr;
    if (m_services.batchCmdMgr.allConnections()) {
        for (int index = 0; index < connections.count(); ++index)
            targets.append(&connections.at(index));
        return targets;
    }
    // The selection may still hold ids of closed sessions; find() returns null for these and they
    // are skipped.
    for (const QString& id : m_services.batchCmdMgr.selectedIds()) {
        if (Connection* open = connections.find(id))
            targets.append(open);
    }
    return targets;
}

void BatchCommandView::onSubmitted(const QString& text)
{
    // The refocus is scheduled before the early returns, so the field regains the focus even when
    // nothing was sent.
    const QPointer<QLineEdit> field(m_field);
    QTimer::singleShot(kRefocusMs, m_field, [field] {
        if (field)
            field->setFocus();
    });
    const QStringList commands = getCommandList(text);
    // With no command or no target the text stays in the field and does not enter the history.
    if (commands.isEmpty())
        return;
    const QList<Connection*> targets = getConnectionList();
    if (targets.isEmpty())
        return;
    // The payload is built per target, because connected and unconnected sessions can be mixed in
    // one selection.
    for (Connection* target : targets)
        target->pentrelController().terminal().paste(payload(commands, target->session().isConnected()));
    m_services.batchCmdMgr.addHistorySent(text);
    m_field->clear();
}

void BatchCommandView::onKeyEvent(const QKeyEvent& event)
{
    BatchCommandMgr& batch = m_services.batchCmdMgr;
    const QStringList& history = batch.history();
    const int index = batch.historyIndex();
    // Up stops at the oldest entry, index 0. With three entries and index 2, Up shows entry 1 and
    // moves the index to 1.
    if (event.key() == Qt::Key_Up) {
        if (index <= 0)
            return;
        batch.setHistoryIndex(index - 1);
        m_field->setText(history.value(index - 1));
    } else if (event.key() == Qt::Key_Down) {
        // value() returns an empty text past the end, so Down from the newest entry clears the
        // field. With three entries the index goes from 2 to 3 and then stays at 3, the position
        // from which Up returns to the newest.
        m_field->setText(history.value(index + 1));
        if (index + 1 <= history.size())
            batch.setHistoryIndex(index + 1);
    }
}

void BatchCommandView::showConnectionDropdown()
{
    BatchCommandMgr& batch = m_services.batchCmdMgr;
    ConnectionMgr& connections = m_services.connectionMgr;
    SelectConnectionInfo info;
    // "All Connections" is turned into the ids of the sessions open now, so the picker receives an
    // explicit list in both cases.
    if (batch.allConnections()) {
        for (int index = 0; index < connections.count(); ++index)
            info.ids.append(connections.at(index).data().uniqueId());
    } else {
        info.ids = batch.selectedIds();
    }
    // The picker reports back later, when this view may already be gone.
    const QPointer<BatchCommandView> self(this);
    SelectConnectionView::open(m_chooser->mapToGlobal(QPoint(0, 0)), std::move(info), m_services, window(),
                               [self](const SelectConnectionInfo& picked) {
                                   if (!self)
                                       return;
                                   BatchCommandMgr& state = self->m_services.batchCmdMgr;
                                   // Only every open session ticked means all: a count would let ids of
                                   // closed sessions stand for open ones the user did not tick.
                                   if (SelectConnectionView::isAllConnection(picked, self->m_services.connectionMgr)) {
                                       state.setAllConnection(true);
                                   } else {
                                       state.setAllConnection(false);
                                       state.selectedIds() = picked.ids;
                                   }
                                   self->rebuild();
                               });
}

bool BatchCommandView::eventFilter(QObject* watched, QEvent* event)
{
    // The events are only observed: the base class returns false, so the field and the label still
    // handle them as usual.
    if (watched == m_field && event->type() == QEvent::KeyRelease)
        onKeyEvent(static_cast<const QKeyEvent&>(*event));
    if (watched == m_chooser && event->type() == QEvent::MouseButtonRelease)
        showConnectionDropdown();
    return QWidget::eventFilter(watched, event);
}
