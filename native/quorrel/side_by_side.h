#pragma once

#include <string>
#include <string_view>

namespace quorrel {

// The rows of the line alignment of two texts, one per line, in the form `diff -E -y -W 8` prints
// them: "\t" same, "   |\t" changed, "   <" left only, "   >\t" right only, each ended by "\n".
// Inside a run of k left-only and m right-only lines the first min(k, m) rows pair up as changed.
std::string sideBySide(std::string_view left, std::string_view right);

} // namespace quorrel
