/*
 * Asks Qt's running event loop to return with the code.
 */
#include "varnel/widget/platform/process_exit.h"

#include <QCoreApplication>

void EventLoopExit::exit(int code)
{
    QCoreApplication::exit(code);
}
