#pragma once

#include <optional>
#include <string>
#include <string_view>

// Password-based encryption of texts into a printable, versioned form:
//   "tsv1$" Base64( iterations (4 bytes, big-endian) | salt (16) | nonce (12) | cipher text | tag (16) )
// The key is PBKDF2-HMAC-SHA256 of the password over the salt; the cipher is AES-256-GCM, and the
// header ahead of the cipher text is authenticated too, so no part of the text can be altered.
namespace tessival {

inline constexpr std::string_view kPrefix = "tsv1$";
inline constexpr unsigned kIterations = 10000;
// Bounds for texts we read, so that a crafted text cannot make key derivation take minutes.
inline constexpr unsigned kMinIterations = 1000;
inline constexpr unsigned kMaxIterations = 1000000;

// Empty result on failure: empty password or no randomness.
std::optional<std::string> encrypt(std::string_view plain, std::string_view password);
// Empty result for a wrong password, a tampered or malformed text, or a plain text holding NUL.
std::optional<std::string> decrypt(std::string_view text, std::string_view password);

} // namespace tessival
