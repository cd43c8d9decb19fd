// quorrel_cli LEFT RIGHT: prints the library's rows for two files. One final line terminator of
// each file is dropped, so a file's lines are the lines the library compares, and the output can
// be set byte for byte beside `diff -E -y -W 8 LEFT RIGHT`.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "quorrel.h"

namespace {

std::optional<std::string> readFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return std::nullopt;
    std::string text;
    char chunk[1 << 16];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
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
