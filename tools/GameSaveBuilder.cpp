/*
 * Builds a battery-save image, 8192 bytes by default, in which each slot has a primary and a
 * backup copy at fixed offsets. setSlotFrom packs a state's work RAM into a slot's payload through
 * the Ranges table, then writes and signs both copies. put, sign, damage and setByte edit save_ in
 * place and return the builder, so calls chain; put leaves the checksum stale until sign runs
 * again, and damage breaks it.
 */
#include "tools/GameSaveBuilder.h"

#include "state/ZSTproc.h"

namespace {

// Slot offset, work-RAM address, work-RAM bytes, and whether two work-RAM bytes share one slot
// byte (the even address's low nibble high, the odd one's low).
struct Range {
    int at;
    int address;
    int length;
    bool nibbles;
};
// The ranges sit end to end: the 256-byte nibble range at 0x083 fills 128 slot bytes and ends at
// 0x103, and the range at 0x295 ends at 0x298, the binding byte.
constexpr Range Ranges[] = {
    {0x003, 0xCC00, 128, false}, {0x083, 0xCF00, 256, true},  {0x103, 0xE180, 128, false},
    {0x183, 0xE380, 128, false}, {0x203, 0xE580, 128, false}, {0x283, 0xE000, 6, false},
    {0x289, 0xE200, 6, false},   {0x28F, 0xE400, 6, false},   {0x295, 0x00EE, 3, false},
    {0x299, 0xA23E, 17, false},  {0x2AA, 0xA25A, 2, false},   {0x2AC, 0xA24F, 11, false},
    {0x2B9, 0x0108, 2, false},
};

}  // namespace

GameSaveBuilder::GameSaveBuilder(std::uint8_t fill) : save_(8192, char(fill)) {}

int GameSaveBuilder::offsetOf(int slot, Copy copy)
{
    // Copies are 0x400 apart, and backups lie 0x1000 past primaries: slot 1's backup starts at
    // 0x1400.
    return slot * 0x400 + (copy == Backup ? 0x1000 : 0);
}

GameSaveBuilder &GameSaveBuilder::setSlotFrom(int slot, const StateBuffer &state, std::uint8_t slotCount,
                                              std::uint8_t fileCount)
{
    // Bytes that no range covers stay zero, among them 0-2 and 0x2BB, which sign fills in later.
    QByteArray copy(0x2BC, '\0');
    for (const Range &range : Ranges) {
        for (int k = 0; k < range.length; ++k) {
            const std::uint8_t byte = ReadByteAt(state, range.address + k);
            // Packing example: work-RAM bytes 0x3A and 0x07 give slot byte 0xA7, because the even
            // one sets the high nibble, clearing the low one, and the odd one ORs in its own.
            if (!range.nibbles)
                copy[range.at + k] = char(byte);
            else if (k % 2 == 0)
                copy[range.at + k / 2] = char((byte & 0x0F) << 4);
            else
                copy[range.at + k / 2] = char(copy[range.at + k / 2] | (byte & 0x0F));
        }
    }
    // The controller binding: the first of 00D9-00DB with its top bit set, else 1; its low nibble.
    std::uint8_t binding = 1;
    // Checked in this order, so the lowest address with its top bit set wins.
    for (const int address : {0xD9, 0xDA, 0xDB}) {
        if (ReadByteAt(state, address) & 0x80) {
            binding = ReadByteAt(state, address);
            break;
        }
    }
    // A binding byte of 0x83 stores 0x03; the default 1 stores 0x01.
    copy[0x298] = char(binding & 0x0F);
    copy[0x2B7] = char(slotCount);
    copy[0x2B8] = char(fileCount);
    // Both copies get the same bytes, each with its own checksum and signatures.
    for (const Copy which : {Primary, Backup})
        put(slot, which, 0, copy).sign(slot, which);
    return *this;
}

GameSaveBuilder &GameSaveBuilder::put(int slot, Copy copy, int offset, const QByteArray &bytes)
{
    save_.replace(offsetOf(slot, copy) + offset, bytes.size(), bytes);
    return *this;
}

GameSaveBuilder &GameSaveBuilder::sign(int slot, Copy copy)
{
    const int start = offsetOf(slot, copy);
    unsigned sum = 0;
    // The sum covers only bytes 3 to 0x2BA, so the checksum and signature bytes never feed it.
    for (int k = 3; k < 0x2BB; ++k)
        sum += std::uint8_t(save_[start + k]);
    save_[start] = char(0xC5);
    save_[start + 0x2BB] = char(0x3A);
    // Stored low byte first, and carries past 16 bits are dropped: a sum of 0x12345 stores 0x45,
    // then 0x23.
    save_[start + 1] = char(sum & 0xFF);
    save_[start + 2] = char((sum >> 8) & 0xFF);
    return *this;
}

GameSaveBuilder &GameSaveBuilder::damage(int slot, Copy copy)
{
    // Offset 0x100 lies within the summed span, so flipping its low bit always moves the sum by
    // exactly one.
    const int at = offsetOf(slot, copy) + 0x100;
    save_[at] = char(save_[at] ^ 0x01);
    return *this;
}

GameSaveBuilder &GameSaveBuilder::setByte(int offset, std::uint8_t value)
{
    // A file offset, not one within a slot.
    save_[offset] = char(value);
    return *this;
}
