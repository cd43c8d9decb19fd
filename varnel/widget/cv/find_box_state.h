#pragma once

#include <functional>

#include <QString>

#include "varnel/widget/cv/find_box_option.h"

// What one shown find box does, without its widgets. The text and the two toggles are shared by
// every find box of the process, so they come back as they were left; the found flag is this
// box's own and starts true.
class FindBoxState {
public:
    // A search step: true when a match was found.
    using Find = std::function<bool(const FindBoxOption& option)>;

    FindBoxState(Find findPrevious, Find findNext);

    FindBoxOption getOption() const;
    bool found() const { return m_found; }

    // One search step; a text of only blanks does nothing.
    void onTapNext();
    void onTapPrevious();
    // Flip one toggle; no search runs.
    void onTapMatchCase();
    void onTapMatchWord();

    // The text of the field, shared by every box.
    static QString& editController();
    static bool matchCase();
    static bool matchWholeWord();

private:
    void step(const Find& find);

    Find m_findPrevious;
    Find m_findNext;
    bool m_found = true;
};
