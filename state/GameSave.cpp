#include "state/GameSave.h"

#include "state/FileNames.h"
#include "state/ZSTproc.h"
#include "state/ZlibLayers.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr std::uint8_t FirstSignature = 0xC5;
constexpr std::uint8_t LastSignature = 0x3A;
constexpr std::size_t ChecksumOffset = 0x001;
constexpr std::size_t LastSignatureOffset = 0x2BB;
constexpr std::size_t PayloadStart = 0x003;
constexpr std::size_t PayloadEnd = 0x2BB;  // exclusive
constexpr std::size_t SlotCountOffset = 0x2B7;  // the count at which this slot was saved
constexpr std::size_t FileCountOffset = 0x2B8;  // the file's save count, alike in every valid slot
constexpr std::size_t ControllerOffset = 0x298;
constexpr std::size_t BackupDistance = 0x1000;
constexpr std::size_t SlotDistance = 0x400;

// A run of work RAM the game copies into a slot and back: byte for byte, or two work-RAM bytes
// to one slot byte, the low nibble of each (the even address's in the high half).
struct CopiedRange {
    std::size_t slotOffset;
    std::int32_t address;
    std::int32_t workRamLength;
    bool nibblePairs;
};

// In the order the game's save routine writes them.
constexpr std::array<CopiedRange, 13> CopiedRanges{{
    {0x003, 0xCC00, 128, false},  // names, armour, items, weapon ring, gold
    {0x083, 0xCF00, 256, true},   // event flags, the forge counters
    {0x103, 0xE180, 128, false},  // the Boy
    {0x183, 0xE380, 128, false},  // the Girl
    {0x203, 0xE580, 128, false},  // the Sprite
    {0x283, 0xE000, 6, false},    // each one's party flag and what follows it
    {0x289, 0xE200, 6, false},
    {0x28F, 0xE400, 6, false},
    {0x295, 0x00EE, 3, false},    // the position on the map
    {0x299, 0xA23E, 17, false},   // menu settings
    {0x2AA, 0xA25A, 2, false},    // the door to return to
    {0x2AC, 0xA24F, 11, false},   // menu settings
    {0x2B9, 0x0108, 2, false},    // the map
}};

// The game's three controller bindings (direct page, bank 0), of which the save keeps one.
constexpr std::int32_t ControllerBindings = 0x00D9;
// Where the load leaves the word it reads last: the slot's checksum.
constexpr std::int32_t LoadedChecksumAddress = 0xA23C;

// Where copy of slot (0 to 3) starts in the file.
std::size_t SlotCopyOffset(int slot, SlotCopy copy)
{
    return std::size_t(slot) * SlotDistance + (copy == SlotCopy::Backup ? BackupDistance : 0);
}

using Copy = std::span<std::uint8_t>;

Copy CopyOf(std::vector<std::uint8_t> &save, int slot, SlotCopy which)
{
    return Copy(save).subspan(SlotCopyOffset(slot, which), SlotCopyLength);
}

StateBytes CopyOf(StateBytes save, int slot, SlotCopy which)
{
    return save.subspan(SlotCopyOffset(slot, which), SlotCopyLength);
}

// Work RAM's ranges into one copy's bytes.
void PackRanges(Copy copy, const StateBuffer &workRam)
{
    for (const CopiedRange &range : CopiedRanges) {
        if (!range.nibblePairs) {
            for (std::int32_t k = 0; k < range.workRamLength; ++k)
                copy[range.slotOffset + std::size_t(k)] = ReadByteAt(workRam, range.address + k);
            continue;
        }
        for (std::int32_t k = 0; k < range.workRamLength; k += 2) {
            const auto high = static_cast<std::uint8_t>(ReadByteAt(workRam, range.address + k) << 4);
            const auto low = static_cast<std::uint8_t>(ReadByteAt(workRam, range.address + k + 1) & 0x0F);
            copy[range.slotOffset + std::size_t(k / 2)] = static_cast<std::uint8_t>(high | low);
        }
    }
}

// The binding in use, as the save routine packs it: the first of the three with its top bit
// set, else 1, low nibble only.
std::uint8_t PackedController(const StateBuffer &workRam)
{
    std::uint8_t binding = 0x01;
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::uint8_t held = ReadByteAt(workRam, ControllerBindings + k);
        if (held & 0x80) {
            binding = held;
            break;
        }
    }
    return static_cast<std::uint8_t>(binding & 0x0F);
}

void Sign(Copy copy, std::uint16_t checksum)
{
    copy[0] = FirstSignature;
    copy[LastSignatureOffset] = LastSignature;
    PutLittleEndian(copy, ChecksumOffset, 2, checksum);
}

// The copy's bytes into both copies of the slot, signed with their checksum.
void WriteBothCopies(std::vector<std::uint8_t> &save, int slot, const std::vector<std::uint8_t> &bytes)
{
    for (const SlotCopy which : {SlotCopy::Primary, SlotCopy::Backup}) {
        const Copy copy = CopyOf(save, slot, which);
        std::copy(bytes.begin(), bytes.end(), copy.begin());
        Sign(copy, SlotChecksum(copy));
    }
}

std::vector<std::uint8_t> TakenBytes(const std::vector<std::uint8_t> &save, int slot, SlotCopy taken)
{
    const StateBytes copy = CopyOf(StateBytes(save), slot, taken);
    return {copy.begin(), copy.end()};
}

}  // namespace

std::uint16_t SlotChecksum(StateBytes copy)
{
    std::uint16_t sum = 0;
    for (std::size_t k = PayloadStart; k < PayloadEnd; ++k)
        sum = static_cast<std::uint16_t>(sum + copy[k]);
    return sum;
}

bool IsValidCopy(StateBytes save, int slot, SlotCopy copy)
{
    const StateBytes bytes = CopyOf(save, slot, copy);
    return bytes[0] == FirstSignature && bytes[LastSignatureOffset] == LastSignature
           && LittleEndian(bytes, ChecksumOffset, 2) == SlotChecksum(bytes);
}

std::optional<SlotCopy> TakenCopy(StateBytes save, int slot)
{
    for (const SlotCopy copy : {SlotCopy::Primary, SlotCopy::Backup})
        if (IsValidCopy(save, slot, copy))
            return copy;
    return std::nullopt;
}

bool IsGameSave(StateBytes bytes)
{
    if (bytes.size() != std::size_t(GameSaveSize))
        return false;
    for (int slot = 0; slot < GameSaveSlots; ++slot)
        if (TakenCopy(bytes, slot))
            return true;
    return false;
}

bool IsBlankBattery(StateBytes bytes)
{
    if (bytes.size() != std::size_t(GameSaveSize))
        return false;
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0x00; })
           || std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

std::optional<int> LastLoadedSlot(StateBytes save)
{
    if (save.size() != std::size_t(GameSaveSize) || save[LastLoadedSlotOffset] >= GameSaveSlots)
        return std::nullopt;
    return save[LastLoadedSlotOffset];
}

StateFormat GameSaveFormat()
{
    StateFormat format;
    format.family = StateFamily::GameSave;
    return format;
}

StateBuffer UnpackSlot(StateBytes save, int slot)
{
    StateBuffer workRam(SlotWorkRamSize + GameSaveSize);
    std::copy(save.begin(), save.end(), workRam.bytes.begin() + SlotWorkRamSize);
    // Described as "Secret of Mana save, slot 2".
    workRam.format = GameSaveFormat();
    workRam.format.variant = QStringLiteral("slot %1").arg(slot + 1);
    workRam.wram = {0, SlotWorkRamSize};
    const StateBytes copy = CopyOf(save, slot, TakenCopy(save, slot).value_or(SlotCopy::Primary));
    for (const CopiedRange &range : CopiedRanges) {
        for (std::int32_t k = 0; k < range.workRamLength; ++k) {
            const std::uint8_t byte = copy[range.slotOffset + std::size_t(range.nibblePairs ? k / 2 : k)];
            const std::uint8_t value = !range.nibblePairs ? byte : k % 2 == 0 ? byte >> 4 : byte & 0x0F;
            WriteByteAt(workRam, range.address + k, value);
        }
    }
    // The saved binding is the first; the other two are cleared.
    WriteByteAt(workRam, ControllerBindings, copy[ControllerOffset]);
    WriteWordAt(workRam, LoadedChecksumAddress, static_cast<std::uint16_t>(LittleEndian(copy, ChecksumOffset, 2)));
    return workRam;
}

StateBytes SaveOfSlotState(const StateBuffer &slotState)
{
    return StateBytes(slotState.bytes).subspan(std::size_t(SlotWorkRamSize));
}

void PackEditedSlot(std::vector<std::uint8_t> &save, int slot, const StateBuffer &workRam)
{
    std::vector<std::uint8_t> bytes = TakenBytes(save, slot, TakenCopy(save, slot).value_or(SlotCopy::Primary));
    PackRanges(bytes, workRam);
    WriteBothCopies(save, slot, bytes);
}

void SaveIntoSlot(std::vector<std::uint8_t> &save, int slot, const StateBuffer &workRam)
{
    // Which slots the game would load, as it knows them before it writes.
    std::array<std::optional<SlotCopy>, GameSaveSlots> taken;
    for (int s = 0; s < GameSaveSlots; ++s)
        taken[std::size_t(s)] = TakenCopy(save, s);
    const auto firstValid = std::find_if(taken.begin(), taken.end(), [](const auto &copy) { return copy.has_value(); });
    std::uint8_t count = 0;
    if (firstValid != taken.end())
        count = CopyOf(StateBytes(save), int(firstValid - taken.begin()), **firstValid)[FileCountOffset];
    // 1 to 99: the count after 99 is 1 (a byte, so 255 wraps to 0 as it does for the game).
    count = static_cast<std::uint8_t>(count + 1);
    if (count >= 100)
        count = 1;

    for (int other = 0; other < GameSaveSlots; ++other) {
        const std::optional<SlotCopy> copy = taken[std::size_t(other)];
        if (other == slot || !copy)
            continue;
        if (*copy == SlotCopy::Backup) {
            std::vector<std::uint8_t> bytes = TakenBytes(save, other, SlotCopy::Backup);
            bytes[FileCountOffset] = count;
            WriteBothCopies(save, other, bytes);
            continue;
        }
        // As the game does: the count into both copies, both signed with the primary's checksum.
        for (const SlotCopy which : {SlotCopy::Primary, SlotCopy::Backup})
            CopyOf(save, other, which)[FileCountOffset] = count;
        const std::uint16_t checksum = SlotChecksum(CopyOf(save, other, SlotCopy::Primary));
        for (const SlotCopy which : {SlotCopy::Primary, SlotCopy::Backup})
            Sign(CopyOf(save, other, which), checksum);
    }

    // The save routine writes every byte of the slot.
    std::vector<std::uint8_t> bytes(SlotCopyLength, 0);
    PackRanges(bytes, workRam);
    bytes[ControllerOffset] = PackedController(workRam);
    bytes[SlotCountOffset] = count;
    bytes[FileCountOffset] = count;
    WriteBothCopies(save, slot, bytes);
}

namespace {

QString NoSaveBecause(const QString &why)
{
    return QStringLiteral("This file holds no saved game of Secret of Mana: %1").arg(why);
}

GameSaveFile Refused(StateProblem::Kind kind, const QString &message)
{
    GameSaveFile file;
    file.problem = StateProblem{kind, message};
    return file;
}

GameSaveFile Unreadable()
{
    return Refused(StateProblem::Kind::Unreadable, QStringLiteral("The file can't be read."));
}

GameSaveFile WrongSize(std::uint64_t size, const QString &inWhat)
{
    return Refused(StateProblem::Kind::Unsupported,
                   NoSaveBecause(QStringLiteral("the game's battery save is %1 bytes, this file %2%3.")
                                     .arg(GameSaveSize)
                                     .arg(inWhat)
                                     .arg(size)));
}

// RetroArch's rzip of the save, undone; only the size its header gives is looked at in any
// other rzip file, so a large one is never inflated to be refused.
GameSaveFile ReadRzip(std::vector<std::uint8_t> read)
{
    if (const std::uint64_t size = RzipDataSize(read); size != 0 && size != std::uint64_t(GameSaveSize))
        return WrongSize(size, QStringLiteral("RetroArch's rzip of "));
    Decompressed undone = Unrzip(read);
    if (!undone.damage.isEmpty())
        return Refused(StateProblem::Kind::Damaged,
                       QStringLiteral("This file is RetroArch's rzip, damaged: %1.").arg(undone.damage));
    GameSaveFile file;
    file.format.compression = Compression::Rzip;
    file.format.compressionLevel = undone.level;
    file.format.rzipChunkSize = undone.chunkSize;
    file.format.rzipSource =
        std::make_shared<const RzipSource>(RzipSource{std::move(read), undone.bytes, std::move(undone.chunks)});
    file.bytes = std::move(undone.bytes);
    return file;
}

}  // namespace

GameSaveFile ReadGameSaveFile(const QString &path)
{
    const std::int32_t size = StateFileSize(path);
    if (size < 0)
        return Unreadable();
    // Larger than anything rzip'd by an emulator: only its size is told.
    if (std::size_t(size) > MaxDecodedSize)
        return WrongSize(std::uint64_t(size), {});
    StateBuffer read(size);
    if (!LoadStateFile(path, read))
        return Unreadable();
    GameSaveFile file;
    if (IsRzip(read.bytes)) {
        file = ReadRzip(std::move(read.bytes));
        if (file.problem)
            return file;
    } else if (size != GameSaveSize) {
        return WrongSize(std::uint64_t(size), {});
    } else {
        file.bytes = std::move(read.bytes);
    }
    if (!IsGameSave(file.bytes))
        file.problem = StateProblem{StateProblem::Kind::Unsupported,
                                    NoSaveBecause(QStringLiteral("none of its four slots passes the game's own check."))};
    return file;
}

bool HasGameSaveForm(const QString &path)
{
    QFile file;
    if (!OpenExistingFile(file, path, QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    const StateBytes bytes(reinterpret_cast<const std::uint8_t *>(head.constData()), std::size_t(head.size()));
    if (IsRzip(bytes))
        return RzipDataSize(bytes) == std::uint64_t(GameSaveSize);
    return file.size() == GameSaveSize;
}

StateBuffer UnpackSlot(const GameSaveFile &file, int slot)
{
    StateBuffer state = UnpackSlot(file.bytes, slot);
    const QString variant = state.format.variant;
    state.format = file.format;
    state.format.variant = variant;
    return state;
}

bool WriteGameSaveFile(const QString &path, StateBytes save, const StateFormat &layer, QString *reason)
{
    std::vector<std::uint8_t> stored(save.begin(), save.end());
    if (layer.compression == Compression::Rzip) {
        stored = Rzip(save, layer.rzipChunkSize, layer.compressionLevel, layer.rzipSource.get());
        if (stored.empty()) {
            if (reason)
                *reason = QStringLiteral("There is not enough memory to compress it.");
            return false;
        }
    }
    return WriteAllOrNothing(path, QByteArrayView(reinterpret_cast<const char *>(stored.data()), qsizetype(stored.size())),
                             WriteAllBytes, true, reason);
}

QString EmptySlotMessage(int slot)
{
    return QStringLiteral("Slot %1 of this save is empty: the game has no saved game there.").arg(slot + 1);
}
