// A line-diff library without the Compare export.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int8_t Differ(const char*, const char*, char**)
{
    return 1;
}
