/*
 * Declares the map and runbook dialog, a thin widget over DlgSelectMapRunbookState that answers
 * through its DialogCloser.
 */
#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/automation/dlg_select_map_runbook_state.h"
#include "varnel/widget/cv/dialog_closer.h"

class IncidentMgr;
class PopupDropdown;
class QVBoxLayout;

// "Select Map/Runbook": one of the incident's maps and one of its runbooks; the opener stores them.
class DlgSelectMapRunbook : public QWidget {
public:
    static QCoro::Task<std::optional<SelectMapRunbook>> ask(QWidget* context, IncidentInfo incident,
                                                            const IncidentMgr& incidentMgr);

    DlgSelectMapRunbook(DlgSelectMapRunbookState state, DialogCloser<SelectMapRunbook> close);

    QWidget* framed();
    const DlgSelectMapRunbookState& state() const { return m_state; }
    PopupDropdown* mapList() const { return m_maps; }
    PopupDropdown* runbookList() const { return m_runbooks; }

private:
    void rebuild();

    DlgSelectMapRunbookState m_state;
    DialogCloser<SelectMapRunbook> m_close;
    QVBoxLayout* m_layout;
    // Both lists are replaced at each rebuild, so a pointer taken from mapList() or runbookList()
    // must be fetched again after a pick.
    PopupDropdown* m_maps = nullptr;
    PopupDropdown* m_runbooks = nullptr;
    // Null until the first rebuild, which is how rebuild() knows that there is no old form to
    // remove.
    QWidget* m_form = nullptr;
};
