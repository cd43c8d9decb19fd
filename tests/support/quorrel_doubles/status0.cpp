// A line-diff library whose Compare always reports failure.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int8_t Compare(const char*, const char*, char**)
{
    return 0;
}
