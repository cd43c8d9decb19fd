// The library's C entry points: NUL-terminated UTF-8 in, a malloc'd NUL-terminated text out
// (the caller frees it with free), non-zero on success.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <openssl/crypto.h>

#include "pb_cipher.h"

namespace {

using Transform = std::optional<std::string> (*)(std::string_view, std::string_view);

int8_t run(Transform transform, const char* input, char** output, const char* password)
{
    if (!input || !output || !password)
        return 0;
    // Nothing may unwind through the C boundary.
    try {
        std::optional<std::string> result = transform(input, password);
        if (!result)
            return 0;
        char* copy = static_cast<char*>(std::malloc(result->size() + 1));
        if (copy)
            std::memcpy(copy, result->c_str(), result->size() + 1);
        OPENSSL_cleanse(result->data(), result->size());
        if (!copy)
            return 0;
        *output = copy;
        return 1;
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int8_t CVPBEncrypt(const char* input, char** output, const char* password)
{
    return run(tessival::encrypt, input, output, password);
}

__attribute__((visibility("default"))) int8_t CVPBDecrypt(const char* input, char** output, const char* password)
{
    return run(tessival::decrypt, input, output, password);
}

} // extern "C"
