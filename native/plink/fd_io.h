#pragma once

#include <string_view>

// Writes all of the bytes to a blocking descriptor, retrying on EINTR; false when the descriptor fails.
bool writeAll(int fd, std::string_view bytes);

// One complete write of a marker line on standard error, so the reader gets marker and text together.
void writeError(std::string_view text);
