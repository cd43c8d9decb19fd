#pragma once

#include <functional>

#include <QList>

#include "varnel/model/baseline_cmd.h"
#include "varnel/model/local_cmd.h"
#include "varnel/widget/cv/multi_tag.h"

class QMenu;

// The baselines offered for a compare side: "In Server" with each server baseline's time and tags,
// then "In Local" with each local record's time.
namespace BaselineMenuEntries {

struct Options {
    // The server entry's index, or the local entry's index.
    std::function<void(int index)> onServer;
    std::function<void(int index)> onLocal;
    std::function<bool(bool server, int index)> isSelected{};
    // Deletes a manual tag; none offers no deletion.
    MultiTag::Delete onDeleteTag{};
};

// The list-selection background of the current entry.
inline constexpr unsigned kSelectedBackground = 0xFFAAD7F1;

// Appends the headings and entries to the menu; a divider between the groups when both are there.
void fill(QMenu& menu, const QList<BaselineCmd>& server, const QList<LocalCmd>& local, const Options& options);

} // namespace BaselineMenuEntries
