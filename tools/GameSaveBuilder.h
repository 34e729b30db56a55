#pragma once
// Battery saves of the game for the tests, built byte by byte from the layout the game's save
// routine writes (its own table here, not the program's), so that the program's reading and
// writing of them is checked against an independent making.
//
//     QByteArray save = GameSaveBuilder()                        // 8192 zeros: no slot
//                           .setSlotFrom(1, StateBuilder::demo(), 7, 9)   // slot 2, counts 7 and 9
//                           .damage(1, GameSaveBuilder::Primary)         // the game takes the backup
//                           .bytes();
//
// Slots are given from 0. Offsets are the file's.

#include "state/StateBuffer.h"

#include <QByteArray>

#include <cstdint>

class GameSaveBuilder {
public:
    enum Copy { Primary, Backup };

    // 8192 bytes of fill.
    explicit GameSaveBuilder(std::uint8_t fill = 0);
    // The bytes as given (any length), for the slots to be put into.
    explicit GameSaveBuilder(QByteArray bytes) : save_(std::move(bytes)) {}

    // Both copies of the slot as the game saves them from the state's work RAM (read through
    // its window): every range, the controller binding, the two counts, both signatures and the
    // checksum.
    GameSaveBuilder &setSlotFrom(int slot, const StateBuffer &state, std::uint8_t slotCount, std::uint8_t fileCount);
    // Bytes put into one copy of the slot at an offset within it, the signatures and checksum left
    // as they are.
    GameSaveBuilder &put(int slot, Copy copy, int offset, const QByteArray &bytes);
    // The copy's signatures and the checksum of its bytes as they are now.
    GameSaveBuilder &sign(int slot, Copy copy);
    // A payload byte of the copy changed, so that its checksum no longer holds.
    GameSaveBuilder &damage(int slot, Copy copy);
    GameSaveBuilder &setByte(int offset, std::uint8_t value);

    const QByteArray &bytes() const { return save_; }

    // Where the copy of the slot starts in the file.
    static int offsetOf(int slot, Copy copy);

private:
    QByteArray save_;
};
