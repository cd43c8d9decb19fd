/*
 * Shows the map and runbook choice for one incident and hands back the pair on OK. The choice
 * lives in DlgSelectMapRunbookState; the widgets are only a picture of it. A pick changes the
 * state and then rebuild() makes the whole form anew, so that the runbook list follows the map. OK
 * passes on the state's current value, and cancelling passes on none.
 */
#include "varnel/view/automation/dlg_select_map_runbook.h"

#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/mgr/incident_mgr.h"
#include "varnel/widget/cv/dialog_items.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

constexpr QSize kContentSize{420, 160};
constexpr int kLabelWidth = 100;
constexpr int kRowHeight = 35;
constexpr int kTooltipFrom = 20;

} // namespace

QCoro::Task<std::optional<SelectMapRunbook>> DlgSelectMapRunbook::ask(QWidget* context, IncidentInfo incident,
                                                                      const IncidentMgr& incidentMgr)
{
    DlgSelectMapRunbookState state(incident, incidentMgr.getCurSelMapId(incident.incidentId),
                                   incidentMgr.getCurSelRunbookpId(incident.incidentId));
    const auto build = [&state](DialogCloser<SelectMapRunbook> close) {
        return (new DlgSelectMapRunbook(std::move(state), close))->framed();
    };
    return UtilWidgets::normalShowDialog<SelectMapRunbook>(build, context);
}

DlgSelectMapRunbook::DlgSelectMapRunbook(DlgSelectMapRunbookState state, DialogCloser<SelectMapRunbook> close)
    : m_state(std::move(state))
    , m_close(close)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dlgSelectMapRunbook"));
    setFixedSize(kContentSize);
    m_layout->setContentsMargins(20, 10, 20, 10);
    rebuild();
}

QWidget* DlgSelectMapRunbook::framed()
{
    const DialogCloser<SelectMapRunbook> close = m_close;
    // Captures a copy of the closer instead of the dialog; the Cancel button and the window's
    // close action share it.
    const auto cancel = [close] { close.cancel(); };
    return UtilWidgets::normalDialog(
        this, QStringLiteral("Select Map/Runbook"),
        {.actions = UtilWidgets::okCancelButtons(cancel, [this] { m_close(m_state.value()); }), .onPressedClose = cancel});
}

void DlgSelectMapRunbook::rebuild()
{
    // The first call, from the constructor, finds no form yet. Later calls leave the old form to
    // the event loop, which deletes it after the current handlers have returned.
    if (m_form)
        m_form->deleteLater();
    const IncidentInfo& incident = m_state.incident();
    const QString incidentText = incident.name + "(" + incident.incidentId + ")";
    auto* name = new QLabel(incidentText);
    name->setObjectName(QStringLiteral("incidentName"));
    name->setTextFormat(Qt::PlainText);
    // The length counts the id and brackets too: "Outage" with id "INC1" gives 12 characters and
    // no tooltip, while a text of exactly 20 gets one.
    name->setToolTip(incidentText.size() >= kTooltipFrom ? incidentText : QString());
    // A pick rebuilds the form after the list that made it has closed.
    const auto later = [this](std::function<void()> change) {
        // With the dialog as context object, the timer does nothing once the dialog is destroyed.
        // The change must come before rebuild(), which reads names and captions from the state.
        QTimer::singleShot(0, this, [this, change] {
            change();
            rebuild();
        });
    };
    // The map's caption is the shortened one, the runbook's below is the full name. Both handlers
    // copy the later helper, as they run long after this method has returned.
    m_maps = new PopupDropdown(m_state.mapNames(), m_state.mapCaption(),
                               {.onIndex = [this, later](int index) { later([this, index] { m_state.pickMap(index); }); }});
    m_maps->setObjectName(QStringLiteral("mapList"));
    m_runbooks = new PopupDropdown(
        m_state.runbookNames(), m_state.value().runbookName,
        {.onIndex = [this, later](int index) { later([this, index] { m_state.pickRunbook(index); }); }});
    m_runbooks->setObjectName(QStringLiteral("runbookList"));
    m_form = new DialogItems({{QStringLiteral("Incident:"), nullptr, name},
                              {QStringLiteral("Map:"), nullptr, m_maps},
                              {QStringLiteral("Runbook:"), nullptr, m_runbooks}},
                             kRowHeight, kLabelWidth);
    m_layout->addWidget(m_form);
}
