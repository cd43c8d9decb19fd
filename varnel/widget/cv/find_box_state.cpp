/*
 * Turns taps into calls of the two search actions and remembers whether the last one found a
 * match. Text and toggles live in one static record behind all instances, so a change through one
 * is seen by the others.
 */
#include "varnel/widget/cv/find_box_state.h"

namespace {

struct Shared {
    QString text;
    bool matchCase = false;
    bool matchWholeWord = false;
};

Shared& shared()
{
    static Shared state;
    return state;
}

} // namespace

FindBoxState::FindBoxState(Find findPrevious, Find findNext)
    : m_findPrevious(std::move(findPrevious))
    , m_findNext(std::move(findNext))
{
}

FindBoxOption FindBoxState::getOption() const
{
    // Only the copy is trimmed: " ab " is searched as "ab", while the field keeps its blanks.
    return FindBoxOption{shared().text.trimmed(), shared().matchCase, shared().matchWholeWord};
}

void FindBoxState::onTapNext()
{
    step(m_findNext);
}

void FindBoxState::onTapPrevious()
{
    step(m_findPrevious);
}

void FindBoxState::step(const Find& find)
{
    const FindBoxOption option = getOption();
    // Leaves the found flag as the last real search set it.
    if (option.text.isEmpty())
        return;
    m_found = find(option);
}

void FindBoxState::onTapMatchCase()
{
    shared().matchCase = !shared().matchCase;
}

void FindBoxState::onTapMatchWord()
{
    shared().matchWholeWord = !shared().matchWholeWord;
}

QString& FindBoxState::editController()
{
    return shared().text;
}

bool FindBoxState::matchCase()
{
    return shared().matchCase;
}

bool FindBoxState::matchWholeWord()
{
    return shared().matchWholeWord;
}
