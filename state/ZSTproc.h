#pragma once
// Save-state file access: the whole file in memory, and little-endian access to the
// game console's work RAM inside it.

#include "state/StateFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

// File offset of work-RAM address 0 in a save state of the emulator.
inline constexpr std::int32_t WramFileOffset = 3091;
// Length of a complete save state of the game.
inline constexpr std::int32_t CompleteStateSize = 266879;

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

// Reads the whole file into buffer, whose length must equal the file's length.
bool LoadStateFile(const QString &path, StateBuffer &buffer);
// Replaces the file with the first count bytes of buffer, all or nothing.
bool SaveStateFile(const QString &path, const StateBuffer &buffer, std::int32_t count);
// The file's length, or -1 when it cannot be opened or does not fit 32 bits.
std::int32_t StateFileSize(const QString &path);

// Work-RAM accessors. Outside the work RAM or the buffer a read gives 0 and a write stores
// nothing.
std::uint8_t ReadByteAt(const StateBuffer &buffer, std::int32_t address);
std::uint16_t ReadWordAt(const StateBuffer &buffer, std::int32_t address);
std::uint32_t Read24At(const StateBuffer &buffer, std::int32_t address);
std::uint32_t ReadLongAt(const StateBuffer &buffer, std::int32_t address);
bool WriteByteAt(StateBuffer &buffer, std::int32_t address, std::uint8_t value);
bool WriteWordAt(StateBuffer &buffer, std::int32_t address, std::uint16_t value);
bool Write24At(StateBuffer &buffer, std::int32_t address, std::uint32_t value);
bool WriteLongAt(StateBuffer &buffer, std::int32_t address, std::uint32_t value);
