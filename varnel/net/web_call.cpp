/*
 * Derives an operation's usual log lines from its name.
 */
#include "varnel/net/web_call.h"

WebLogLines WebLogLines::named(const QString& name, bool failureOnAnyError)
{
    return {"request " + name, name + " response: ", name + " response: ", failureOnAnyError};
}
