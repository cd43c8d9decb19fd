/*
 * Checks the ticking rules of the device group tree on a small sample, without a window. Changes
 * go in through onGroupSelectChange, and two views come out: the ticked nodes in tree order, and
 * the chosen group ids in the order they were ticked.
 */
#include "varnel/view/connection/dlg_select_device_group_state.h"

#include <gtest/gtest.h>

namespace {

// The name differs from the id, so a result holding names instead of ids would not match.
DeviceGroupTree group(const QString& id, bool folder, QList<DeviceGroupTree> children = {})
{
    return {{id, "Name " + id, folder}, std::move(children)};
}

// F1 { G1, F2 { G2, G3 } }, G4, F3 {} (an empty folder).
QList<DeviceGroupTree> sample()
{
    return {group("F1", true, {group("G1", false), group("F2", true, {group("G2", false), group("G3", false)})}),
            group("G4", false), group("F3", true)};
}

QStringList ticked(const DlgSelectDeviceGroupState& state)
{
    QStringList keys;
    for (const auto& node : state.nodes()) {
        if (state.isTicked(node.key))
            keys.append(node.key);
    }
    return keys;
}

TEST(DlgSelectDeviceGroupStateTest, TicksGoDownAndAncestorsFollowTheirChildren)
{
    const QString all = DlgSelectDeviceGroupState::kRootKey;
    struct Step {
        QString key;
        bool tick;
        QStringList expected; // in tree order
    };
    // The steps share one state, so each starts from the row before. Unticking G2 also clears F2,
    // F1 and the root but leaves its sibling G3. When G3 is ticked later, F2 is complete, then F1
    // and then the root, since G4 and the empty F3 have kept their ticks from the first step.
    const QList<Step> steps = {
        {all, true, {all, "F1", "G1", "F2", "G2", "G3", "G4", "F3"}},
        {"G2", false, {"G1", "G3", "G4", "F3"}},
        {"G2", true, {all, "F1", "G1", "F2", "G2", "G3", "G4", "F3"}},
        {"F1", false, {"G4", "F3"}},
        {"G1", true, {"G1", "G4", "F3"}},
        {"G2", true, {"G1", "G2", "G4", "F3"}},
        {"G3", true, {all, "F1", "G1", "F2", "G2", "G3", "G4", "F3"}},
        {all, false, {}},
    };
    DlgSelectDeviceGroupState state(sample());
    for (const Step& step : steps) {
        state.onGroupSelectChange(step.key, step.tick);
        EXPECT_EQ(ticked(state), step.expected) << step.key.toStdString() << " " << step.tick;
    }
}

TEST(DlgSelectDeviceGroupStateTest, TheResultHoldsTickedGroupsInTickOrderWithoutFoldersOrTheRoot)
{
    DlgSelectDeviceGroupState state(sample());
    EXPECT_EQ(state.nodes().at(0).label, "All Device Groups");
    EXPECT_TRUE(state.nodes().at(0).expanded);
    EXPECT_EQ(state.selectedCount(), 0);
    EXPECT_TRUE(state.getSelectedDeviceGroupIds().isEmpty());
    state.onGroupSelectChange("G4", true);
    state.onGroupSelectChange("G3", true);
    state.onGroupSelectChange("G1", true);
    // Tree order would be G1, G3, G4.
    EXPECT_EQ(state.getSelectedDeviceGroupIds(), (QStringList{"G4", "G3", "G1"}));
    EXPECT_EQ(state.selectedCount(), 3);
    state.onGroupSelectChange(DlgSelectDeviceGroupState::kRootKey, true);
    // Ticking the root adds only the missing G2 at the end; the groups already chosen keep their
    // places.
    EXPECT_EQ(state.getSelectedDeviceGroupIds(), (QStringList{"G4", "G3", "G1", "G2"}));
}

} // namespace
