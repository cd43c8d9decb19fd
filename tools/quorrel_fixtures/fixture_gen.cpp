/*
 * Builds seeded line lists that resemble device configurations, together with edited variants of
 * them. One Rng is passed by reference through the helpers, so every draw shifts what comes after
 * it and the order of calls is part of the output. Serial numbers keep lines apart: the base
 * counts from 0, inserted lines from 200000 and the unrelated text from 500000, which holds while
 * the base stays below 200000 lines.
 */
#include "fixture_gen.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace quorrel_fixtures {

namespace {

// splitmix64: fixed output for a seed, unlike the standard distributions across libraries.
class Rng {
public:
    explicit Rng(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be positive, since zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_state;
};

// configLine passes its arguments by position, so an entry and its case must change together; the
// serial comes last except in the second entry, where it comes first.
const char* const kinds[] = {
    "interface Ethernet%d/%d/%d serial %06d",
    " description uplink %06d to core-%d port %d",
    " ip address 10.%d.%d.1 255.255.255.0 tag %06d",
    " switchport trunk allowed vlan %d,%d,%d id %06d",
    " ip route 172.%d.%d.0/24 next-hop %06d",
    " logging host 192.0.2.%d level %d facility %06d",
};

// A distinct line for each serial, ending in random filler.
std::string configLine(Rng& rng, int serial)
{
    char text[96];
    const int kind = rng.below(6);
    const int a = rng.below(48), b = rng.below(250), c = rng.below(250);
    switch (kind) {
    case 0: std::snprintf(text, sizeof text, kinds[0], a % 4, b % 16, c % 48, serial); break;
    case 1: std::snprintf(text, sizeof text, kinds[1], serial, a, b); break;
    case 2: std::snprintf(text, sizeof text, kinds[2], b, c, serial); break;
    case 3: std::snprintf(text, sizeof text, kinds[3], a + 1, b + 100, c + 1000, serial); break;
    case 4: std::snprintf(text, sizeof text, kinds[4], a % 32, b, serial); break;
    default: std::snprintf(text, sizeof text, kinds[5], b, a % 8, serial); break;
    }
    std::string line(text);
    // Fill to about 45 characters, so the lengths vary like real output.
    const size_t target = 40 + static_cast<size_t>(rng.below(11));
    // The blank goes in only if a letter will follow it: with a target of 45, a line of 43 gets a
    // blank and one letter. Lines already at the target stay as they are.
    if (line.size() + 1 < target)
        line += " ";
    while (line.size() < target)
        line += static_cast<char>('a' + rng.below(26));
    return line;
}

std::vector<std::string> configText(Rng& rng, int lines, int firstSerial)
{
    std::vector<std::string> text;
    text.reserve(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i)
        text.push_back(configLine(rng, firstSerial + i));
    return text;
}

// A changed line: some filler characters differ, the serial keeps it distinct from every other.
std::string changedLine(Rng& rng, const std::string& line)
{
    std::string changed = line;
    const size_t from = changed.rfind(' ');
    if (from == std::string::npos || from + 1 >= changed.size())
        return changed + " changed";
    // The draws may hit one character more than once, so one to three characters end up different;
    // an 'a' hit twice becomes 'z', then 'y'.
    for (int n = 0; n < 3; ++n) {
        const size_t at = from + 1 + static_cast<size_t>(rng.below(static_cast<int>(changed.size() - from - 1)));
        changed[at] = changed[at] == 'z' ? 'y' : 'z';
    }
    return changed == line ? changed + "x" : changed;
}

// Repeats are drawn again, and the set hands positions back in ascending order. A count above size
// is cut to size, without which the loop would never end.
std::set<int> distinctPositions(Rng& rng, int count, int size)
{
    std::set<int> positions;
    while (static_cast<int>(positions.size()) < std::min(count, size))
        positions.insert(rng.below(size));
    return positions;
}

std::vector<std::string> scatteredEdits(Rng& rng, const std::vector<std::string>& base, int edits)
{
    const std::set<int> positions = distinctPositions(rng, edits, static_cast<int>(base.size()));
    std::vector<std::string> out;
    out.reserve(base.size() + static_cast<size_t>(edits));
    int added = 0;
    for (int i = 0; i < static_cast<int>(base.size()); ++i) {
        if (!positions.count(i)) {
            out.push_back(base[static_cast<size_t>(i)]);
            continue;
        }
        switch (rng.below(3)) {
        case 0: out.push_back(changedLine(rng, base[static_cast<size_t>(i)])); break;
        case 1: break; // removed
        default:
            out.push_back(configLine(rng, 200000 + added++));
            out.push_back(base[static_cast<size_t>(i)]);
            break;
        }
    }
    return out;
}

// The block comes from the first half and lands in the second. `to` counts in the text without the
// block: for 1000 lines and a block of 50, `from` is 0 to 249 and `to` 500 to 949, within the 950
// remaining. The base needs at least four lines, or size / 4 leaves nothing to draw from.
std::vector<std::string> movedBlock(Rng& rng, const std::vector<std::string>& base, int blockLines)
{
    const int size = static_cast<int>(base.size());
    const int block = std::min(blockLines, size / 4);
    const int from = rng.below(size / 4);
    const int to = size / 2 + rng.below(size / 2 - block);
    std::vector<std::string> rest;
    rest.reserve(base.size());
    rest.insert(rest.end(), base.begin(), base.begin() + from);
    rest.insert(rest.end(), base.begin() + from + block, base.end());
    std::vector<std::string> out(rest.begin(), rest.begin() + to);
    out.insert(out.end(), base.begin() + from, base.begin() + from + block);
    out.insert(out.end(), rest.begin() + to, rest.end());
    return out;
}

} // namespace

// The texts share one generator, so a different number of edits can also change the moved and
// different texts for the same seed, while the base stays the same.
FixtureSet makeFixtures(uint64_t seed, int lines, int edits, int blockLines)
{
    Rng rng(seed);
    FixtureSet set;
    set.base = configText(rng, lines, 0);
    set.scattered = scatteredEdits(rng, set.base, edits);
    set.moved = movedBlock(rng, set.base, blockLines);
    set.different = configText(rng, lines, 500000);
    return set;
}

std::vector<std::string> withChangedLines(uint64_t seed, const std::vector<std::string>& base, int count)
{
    Rng rng(seed);
    std::vector<std::string> out = base;
    for (int at : distinctPositions(rng, count, static_cast<int>(base.size())))
        out[static_cast<size_t>(at)] = changedLine(rng, base[static_cast<size_t>(at)]);
    return out;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace quorrel_fixtures
