// The library's C entry point.

#include "quorrel.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "side_by_side.h"

namespace {

// Line numbers and sizes are 32-bit inside; longer texts are refused rather than wrapped.
constexpr size_t maxTextBytes = INT_MAX / 2;

} // namespace

extern "C" __attribute__((visibility("default"))) int8_t Compare(const char* left, const char* right, char** out)
{
    if (!left || !right || !out)
        return 0;
    // Nothing may unwind through the C boundary.
    try {
        const size_t leftSize = std::strlen(left);
        const size_t rightSize = std::strlen(right);
        if (leftSize > maxTextBytes || rightSize > maxTextBytes)
            return 0;
        const std::string rows = quorrel::sideBySide({left, leftSize}, {right, rightSize});
        char* copy = static_cast<char*>(std::malloc(rows.size() + 1));
        if (!copy)
            return 0;
        std::memcpy(copy, rows.c_str(), rows.size() + 1);
        *out = copy;
        return 1;
    } catch (...) {
        return 0;
    }
}
