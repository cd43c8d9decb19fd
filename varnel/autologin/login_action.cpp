/*
 * Tries one item on a text, checking its count before running the matcher, and then runs its
 * action.
 */
#include "varnel/autologin/login_action.h"

bool LoginAction::process(const QString& text)
{
    // A maximum of 0 or less means no limit.
    if (maxExcuteCount >= 1 && excutedCount >= maxExcuteCount)
        return false;
    if (!matcher(text))
        return false;
    // Counted before the action runs, so a failed action also uses up one execution.
    ++excutedCount;
    return action(context);
}
