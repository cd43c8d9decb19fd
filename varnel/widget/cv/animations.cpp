/*
 * Keeps one process-wide switch that turns the durations passed through it into zero while it is
 * off.
 */
#include "varnel/widget/cv/animations.h"

namespace {

bool g_enabled = true;

} // namespace

bool Animations::enabled()
{
    return g_enabled;
}

void Animations::setEnabled(bool on)
{
    g_enabled = on;
}

std::chrono::milliseconds Animations::duration(std::chrono::milliseconds full)
{
    return g_enabled ? full : std::chrono::milliseconds(0);
}
