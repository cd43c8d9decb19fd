#pragma once

#include <cstdint>
#include <initializer_list>

// Combines hash codes in their order with the one-at-a-time mixing, kept below 2^29. Used to
// spread keys; equality always compares the values themselves.
template <typename... Codes>
std::uint32_t hashValues(Codes... codes)
{
    static_assert(sizeof...(codes) >= 2 && sizeof...(codes) <= 9);
    std::uint32_t hash = 0;
    for (std::uint32_t code : {static_cast<std::uint32_t>(codes)...}) {
        hash = 0x1fffffff & (hash + code);
        hash = 0x1fffffff & (hash + ((0x0007ffff & hash) << 10));
        hash ^= hash >> 6;
    }
    hash = 0x1fffffff & (hash + ((0x03ffffff & hash) << 3));
    hash ^= hash >> 11;
    return 0x1fffffff & (hash + ((0x00003fff & hash) << 15));
}
