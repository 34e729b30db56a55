#pragma once
// Save-state file access: the whole file in memory, and little-endian access to the
// game console's work RAM inside it.

#include "state/AllOrNothingWrite.h"
#include "state/StateBuffer.h"

#include <QString>

#include <cstdint>

// Length of a complete ZSNES save state of the game.
inline constexpr std::int32_t CompleteStateSize = 266879;

// Reads the whole file into buffer, whose length must equal the file's length.
bool LoadStateFile(const QString &path, StateBuffer &buffer);
// Replaces the file with the first count bytes of buffer, all or nothing.
bool SaveStateFile(const QString &path, const StateBuffer &buffer, std::int32_t count);
// The same with its writing step passed in.
bool SaveStateFileWith(const QString &path, const StateBuffer &buffer, std::int32_t count,
                       const FileBytesWriter &writeBytes);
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
