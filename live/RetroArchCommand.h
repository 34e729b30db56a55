#pragma once
// The datagrams the link sends to RetroArch, and the one check each passes before it goes
// out. RetroArch 1.14 trusts what it reads: a write whose line ends in white space writes
// zeros on and on (or crashes it), reads and writes are not bounded by work RAM, and a
// datagram longer than its buffer is cut. So nothing goes out but these forms:
//
//   VERSION
//   GET_STATUS
//   PAUSE_TOGGLE
//   READ_CORE_RAM OFFSET COUNT          OFFSET into work RAM in hex, COUNT 1 to 16384 in decimal
//   WRITE_CORE_RAM OFFSET XX XX ...     1 to 512 bytes of two hex digits each
//   READ_CORE_MEMORY ADDRESS COUNT      the same with bus addresses, 7E0000 to 7FFFFF
//   WRITE_CORE_MEMORY ADDRESS XX XX ...
//
// with one space between tokens and none before the first or after the last, the bytes read
// or written lying inside work RAM, and at most 2047 bytes in all.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

inline constexpr int WorkRamSize = 0x20000;
inline constexpr int WorkRamBusAddress = 0x7E0000;     // bank 7E on the SNES bus
inline constexpr int MaxReadBytes = 16384;             // its answer must fit one datagram (21830 do)
inline constexpr int MaxWriteBytes = 512;              // 1560 characters with the longest address
inline constexpr int MaxDatagramBytes = 2047;          // RetroArch reads into 2048 bytes with a terminating zero

// How work RAM is addressed.
enum class MemoryAccess : std::uint8_t {
    CoreRam,     // READ_CORE_RAM and WRITE_CORE_RAM: offsets into work RAM
    CoreMemory,  // READ_CORE_MEMORY and WRITE_CORE_MEMORY: bus addresses, for a RetroArch built
                 // without achievements (the _RAM commands answer -1 there)
};

// The names of the commands that read and write work RAM: READ_CORE_RAM and WRITE_CORE_RAM, or
// the _MEMORY ones.
QByteArray ReadCommandName(MemoryAccess access);
QByteArray WriteCommandName(MemoryAccess access);
// The command that reads count bytes of work RAM from offset.
QByteArray ReadCommand(MemoryAccess access, int offset, int count);
// The command that writes bytes into work RAM from offset.
QByteArray WriteCommand(MemoryAccess access, int offset, QByteArrayView bytes);

// Empty when the datagram is one of the forms above; otherwise why it must not be sent.
QString UnsafeDatagramReason(QByteArrayView datagram);
