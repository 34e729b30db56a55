#pragma once
// Reading a save state's bytes: a view of them, the text that starts at a place, and
// little-endian numbers read and written.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using StateBytes = std::span<const std::uint8_t>;

// Whether the bytes at `at` are the characters of text, each read as an unsigned byte.
inline bool Matches(StateBytes bytes, std::size_t at, std::string_view text)
{
    if (bytes.size() < at || bytes.size() - at < text.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (bytes[at + k] != static_cast<std::uint8_t>(text[k]))
            return false;
    }
    return true;
}

// The width bytes at `at` as a little-endian number; they must lie inside the bytes.
inline std::uint64_t LittleEndian(StateBytes bytes, std::size_t at, int width)
{
    std::uint64_t value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = value << 8u | bytes[at + static_cast<std::size_t>(k)];
    return value;
}

// Stores the low width bytes of value at `at`, lowest first; they must lie inside the bytes.
inline void PutLittleEndian(std::span<std::uint8_t> bytes, std::size_t at, int width, std::uint64_t value)
{
    for (int k = 0; k < width; ++k)
        bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}
