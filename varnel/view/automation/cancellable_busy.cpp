/*
 * Ties a loading indicator to an object's lifetime: construction starts it, and end() or the
 * destructor closes it unless it was never shown or is already dismissed.
 */
#include "varnel/view/automation/cancellable_busy.h"

#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/loading.h"

CancellableBusy::CancellableBusy(QWidget* context)
    : m_loading(std::make_shared<Loading>())
{
    spawnGuarded(m_loading->start(context));
}

CancellableBusy::~CancellableBusy()
{
    end();
}

bool CancellableBusy::cancelled() const
{
    return m_loading->closedByUser();
}

void CancellableBusy::end()
{
    if (m_loading->shown() && !m_loading->dismissed())
        spawnGuarded(m_loading->end());
}
