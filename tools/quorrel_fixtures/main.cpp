// quorrel_fixtures DIR [SEED [LINES]]: writes base.txt and the three compared texts a.txt
// (scattered edits), b.txt (a moved block) and c.txt (all different) into DIR.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fixture_gen.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: quorrel_fixtures DIR [SEED [LINES]]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const int lines = argc > 3 ? std::atoi(argv[3]) : 100000;
    if (lines < 16) {
        std::fprintf(stderr, "LINES must be at least 16\n");
        return 2;
    }
    const quorrel_fixtures::FixtureSet set = quorrel_fixtures::makeFixtures(seed, lines, lines / 100, lines / 20);
    const std::pair<const char*, const std::vector<std::string>*> files[] = {
        {"base.txt", &set.base}, {"a.txt", &set.scattered}, {"b.txt", &set.moved}, {"c.txt", &set.different}};
    for (const auto& [name, text] : files) {
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out << quorrel_fixtures::joinLines(*text);
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name);
            return 1;
        }
    }
    return 0;
}
