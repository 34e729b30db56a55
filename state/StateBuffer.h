#pragma once
// The bytes of one save state, with the format they were read in and where the game
// console's work RAM lies inside them.

#include "state/StateFormat.h"

#include <cstdint>
#include <vector>

// File offset of work-RAM address 0 in a ZSNES save state.
inline constexpr std::int32_t WramFileOffset = 3091;

// The bytes of one save state: the file itself, or what its compression held. Their length
// is fixed when they are allocated. Work RAM lies where the format put it; a state of
// unknown format is laid out as ZSNES lays its states out.
struct StateBuffer {
    std::vector<std::uint8_t> bytes;
    StateFormat format;
    WorkRamWindow wram{WramFileOffset};

    StateBuffer() = default;
    explicit StateBuffer(std::int32_t length) : bytes(length > 0 ? static_cast<std::size_t>(length) : 0u) {}
    std::int32_t length() const { return static_cast<std::int32_t>(bytes.size()); }
};
