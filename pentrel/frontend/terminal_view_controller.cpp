/*
 * Sets up a controller by handing its parent to QObject, which deletes the controller along with a
 * non-null parent.
 */
#include "pentrel/frontend/terminal_view_controller.h"

TerminalViewController::TerminalViewController(QObject* parent) : QObject(parent)
{
}
