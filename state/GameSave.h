#pragma once
// The game's own saves: the cartridge's 8 KiB battery RAM as every emulator writes it (".srm"),
// plain, or in rzip when RetroArch's save_file_compression is on, with four slots, each kept twice (a primary and a backup copy) and checked by the game on load.
// A slot is a copy of fixed ranges of work RAM; here it is unpacked into work RAM as the game's
// load does and packed back as its save routine does, so the party model reads and writes a slot
// as it does a snapshot.

#include "state/StateBuffer.h"
#include "state/StateBytes.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr std::int32_t GameSaveSize = 8192;
inline constexpr int GameSaveSlots = 4;
// Work RAM as a slot unpacks into it: the console's 128 KiB.
inline constexpr std::int32_t SlotWorkRamSize = 0x20000;
// The bytes of one copy of a slot.
inline constexpr std::size_t SlotCopyLength = 0x2BC;
// Where the slot the game loaded last is kept (0 to 3).
inline constexpr std::size_t LastLoadedSlotOffset = 0x1FFF;

enum class SlotCopy : std::uint8_t { Primary, Backup };

// The game's checksum of one copy: the 16-bit sum of its bytes 0x003 to 0x2BA.
std::uint16_t SlotChecksum(StateBytes copy);
// Whether the copy passes the game's check: both signatures and the checksum.
bool IsValidCopy(StateBytes save, int slot, SlotCopy copy);
// The copy the game loads: the primary when it is valid, else the backup when that is; none
// for an empty slot. The save must be GameSaveSize bytes.
std::optional<SlotCopy> TakenCopy(StateBytes save, int slot);
// Whether the bytes are this game's save: GameSaveSize bytes, with at least one slot the game
// would load.
bool IsGameSave(StateBytes bytes);
// A battery never written: GameSaveSize bytes, all 0x00 or all 0xFF.
bool IsBlankBattery(StateBytes bytes);
// The slot the game loaded last (0 to 3), as byte 0x1FFF keeps it; none for any other value.
std::optional<int> LastLoadedSlot(StateBytes save);

// The whole file as it is described and kept: "Secret of Mana save", plain.
StateFormat GameSaveFormat();

// A slot as a state: its taken copy unpacked into zeroed work RAM as the game's load does, the
// nibble block included (what the game then recomputes, the characters' maxima and stats, is left
// as saved), and after the work RAM the whole save as it was read, for the slot to be packed into
// again. The slot must hold a save.
StateBuffer UnpackSlot(StateBytes save, int slot);
// The whole save a slot's state was unpacked from.
StateBytes SaveOfSlotState(const StateBuffer &slotState);

// An edit of a slot: the edited work RAM packed over the slot's taken copy as the game's save
// routine packs it, written into both copies with both signatures and the new checksum. The
// slot's two counts, its controller byte, the other slots, byte 0x1FFF and every byte the game
// does not use stay as they are. The slot must hold a save.
void PackEditedSlot(std::vector<std::uint8_t> &save, int slot, const StateBuffer &workRam);

// A new save into the slot from a game in play's work RAM (any state's), as the game's save
// routine makes one: every range packed, the save count advanced and put into every other slot
// the game would load, each signed again, the slot then signed. Where another slot's primary is
// damaged and its backup whole, the backup goes into both copies with the new count, rather than
// signing the damaged primary as the game would.
void SaveIntoSlot(std::vector<std::uint8_t> &save, int slot, const StateBuffer &workRam);

// A file read as the game's save. It takes the forms the emulators were seen to write: the
// GameSaveSize bytes plain, or RetroArch's rzip of them; anything else is refused.
struct GameSaveFile {
    // The save's GameSaveSize bytes, the file's layer undone, when it has one of those forms and
    // could be read whole (with a problem too when no slot holds a save).
    std::vector<std::uint8_t> bytes;
    // Its layer, for a save to put back: plain, or rzip with the chunk size, the zlib level and
    // the file as read (a chunk whose content is unchanged keeps its bytes).
    StateFormat format = GameSaveFormat();
    // Why it is no save of the game, in words for the user: Unreadable, Damaged (a broken rzip
    // layer) or Unsupported (the message then says it "holds no saved game of Secret of Mana",
    // and why); none when it is one.
    std::optional<StateProblem> problem;
};
GameSaveFile ReadGameSaveFile(const QString &path);
// Whether the file has one of the save's forms, whatever its slots hold: GameSaveSize bytes, or
// rzip whose header gives that size.
bool HasGameSaveForm(const QString &path);

// The slot of a file read as the game's save, its state carrying the file's layer.
StateBuffer UnpackSlot(const GameSaveFile &file, int slot);
// Replaces the file with the save in the layer (GameSaveFormat()'s, a GameSaveFile's or a slot
// state's), all or nothing, or over the file itself in a folder that takes no new file. On
// failure, reason says why.
bool WriteGameSaveFile(const QString &path, StateBytes save, const StateFormat &layer, QString *reason);

// Why a slot (0 to 3) can't be opened: it holds no save.
QString EmptySlotMessage(int slot);
