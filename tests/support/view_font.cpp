/*
 * Turns a controller's font settings into one value that tests can compare, and prints it as
 * family/weight/size so a failed comparison is readable.
 */
#include "tests/support/view_font.h"

#include "pentrel/frontend/terminal_view_controller.h"

ViewFont ViewFont::of(const TerminalViewController& controller)
{
    return {controller.fontFamily(), controller.fontWeight(), controller.fontSize()};
}

std::ostream& operator<<(std::ostream& out, const ViewFont& font)
{
    return out << font.family.toStdString() << "/" << font.weight << "/" << font.size;
}
