/*
 * Loops over write() because one call may take only part of the bytes; the remainder is sent next,
 * keeping the order.
 */
#include "fd_io.h"

#include <cerrno>

#include <unistd.h>

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void writeError(std::string_view text)
{
    writeAll(STDERR_FILENO, text);
}
