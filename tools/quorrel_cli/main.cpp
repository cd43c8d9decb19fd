// quorrel_cli LEFT RIGHT: prints the library's rows for two files. One final line terminator of
// each file is dropped, so a file's lines are the lines the library compares, and the output can
// be set byte for byte beside `diff -E -y -W 8 LEFT RIGHT`.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "quorrel.h"

namespace {

std::optional<std::string> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n') || text.ends_with('\r'))
        text.pop_back();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorrel_cli LEFT RIGHT\n");
        return 2;
    }
    const std::optional<std::string> left = readFile(argv[1]);
    const std::optional<std::string> right = readFile(argv[2]);
    if (!left || !right) {
        std::fprintf(stderr, "quorrel_cli: cannot read %s\n", left ? argv[2] : argv[1]);
        return 2;
    }
    char* rows = nullptr;
    if (Compare(left->c_str(), right->c_str(), &rows) == 0) {
        std::fprintf(stderr, "quorrel_cli: Compare failed\n");
        return 2;
    }
    const size_t size = std::char_traits<char>::length(rows);
    const bool written = std::fwrite(rows, 1, size, stdout) == size && std::fflush(stdout) == 0;
    std::free(rows);
    return written ? 0 : 2;
}
