/*
 * Keeps the pane's choices as plain indexes and looks up the record only when asked, so an index
 * left over from a longer list gives none. Choosing a baseline of one kind resets the other kind
 * to -1, and each choice emits changed(), even for an unchanged index.
 */
#include "varnel/compare/compare_pane_controller.h"

namespace {

template <typename T>
std::optional<T> at(const QList<T>& list, int index)
{
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list[index];
}

} // namespace

ComparePaneController::ComparePaneController(QObject* parent) : QObject(parent) {}

void ComparePaneController::selectCommand(int index)
{
    m_selCmdIndex = index;
    Q_EMIT changed();
}

void ComparePaneController::selectServerBaseline(int index)
{
    m_selServerIndex = index;
    m_selLocalIndex = -1;
    Q_EMIT changed();
}

void ComparePaneController::selectLocalBaseline(int index)
{
    m_selLocalIndex = index;
    m_selServerIndex = -1;
    Q_EMIT changed();
}

void ComparePaneController::deselectBaseline()
{
    // -1 lies outside any list, and the call clears the local index too, so both kinds are dropped
    // with one changed().
    selectServerBaseline(-1);
}

std::optional<LocalCmd> ComparePaneController::selCmd() const
{
    return at(m_cmdList, m_selCmdIndex);
}

std::optional<BaselineCmd> ComparePaneController::selServerBaseline() const
{
    return at(m_serverBaseineList, m_selServerIndex);
}

std::optional<LocalCmd> ComparePaneController::selLocalBaselineCmd() const
{
    return at(m_localBaseineList, m_selLocalIndex);
}
