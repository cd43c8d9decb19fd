#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorrel_fixtures {

// Seeded inputs that look like a device's configuration: lines of about 45 characters, each one
// distinct (a serial number in each), so that every diff of two of them has one best alignment.
// The same seed gives the same bytes on every machine.
struct FixtureSet {
    std::vector<std::string> base;
    std::vector<std::string> scattered; // edits spread over the text: changed, removed and added lines
    std::vector<std::string> moved;     // one block of the base moved elsewhere
    std::vector<std::string> different; // no line in common with the base
};

// `edits` is the number of scattered edits; `blockLines` the size of the moved block.
FixtureSet makeFixtures(uint64_t seed, int lines, int edits, int blockLines);

// The base with `count` lines, spread over it, changed in a few characters each.
std::vector<std::string> withChangedLines(uint64_t seed, const std::vector<std::string>& base, int count);

// The lines, each followed by "\n".
std::string joinLines(const std::vector<std::string>& lines);

} // namespace quorrel_fixtures
