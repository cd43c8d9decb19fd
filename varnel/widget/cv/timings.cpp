/*
 * Multiplies delays by one process-wide factor and rounds to whole milliseconds: 300 ms at 0.1
 * becomes 30 ms.
 */
#include "varnel/widget/cv/timings.h"

#include <cmath>

namespace {

double g_scale = 1.0;

} // namespace

std::chrono::milliseconds Timings::scaled(std::chrono::milliseconds delay)
{
    return std::chrono::milliseconds(std::llround(double(delay.count()) * g_scale));
}

double Timings::scale()
{
    return g_scale;
}

void Timings::setScale(double factor)
{
    g_scale = factor;
}
