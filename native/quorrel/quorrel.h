#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Aligns the lines of two NUL-terminated UTF-8 texts into side-by-side rows. On success returns
// non-zero and stores in *out a NUL-terminated text allocated with malloc, which the caller frees
// with free. Returns 0, leaving *out untouched, on a NULL argument, a text over 1 GiB or no memory.
// Reentrant: calls from several threads at once share nothing.
int8_t Compare(const char* left, const char* right, char** out);

#ifdef __cplusplus
}
#endif
