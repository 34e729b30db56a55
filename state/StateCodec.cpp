/*
 * Turns a save-state file into an editable StateBuffer and back. DecodeState first undoes at most
 * one compression layer, the first that recognises the file. It then asks the containers in table
 * order, and the first verdict other than NotThis decides the result. EncodeState puts back the
 * layer named by format.compression. IsWholeState hands the check to the container that reads the
 * state.
 */
#include "state/StateCodec.h"

#include "state/FileFormats.h"
#include "state/StateContainers.h"

#include <algorithm>

namespace {

// The container that reads the state: of its family, one that recognises it (a family may
// have several), or the family's first for content none recognises.
const StateContainer *ContainerOf(const StateBuffer &state)
{
    // Recognition is run again because one family can have several containers, as RetroArch does.
    // This returns null only when no container has the state's family.
    const std::span<const StateContainer> containers = StateContainers();
    const auto ofFamily = [&state](const StateContainer &container) { return container.family == state.format.family; };
    const auto found = std::find_if(containers.begin(), containers.end(), [&](const StateContainer &container) {
        return ofFamily(container)
               && container.recognise(state.bytes, state.format.compression).verdict == Recognition::Verdict::Found;
    });
    if (found != containers.end())
        return &*found;
    const auto first = std::find_if(containers.begin(), containers.end(), ofFamily);
    return first == containers.end() ? nullptr : &*first;
}

// The family of a file whose compression could not be undone: the one that recognises what
// could be undone before the damage, else the first whose emulator writes that compression.
StateFamily FamilyOfDamaged(Compression compression, StateBytes undonePart)
{
    const StateContainer *first = nullptr;
    for (const StateContainer &container : StateContainers()) {
        if (container.compression != compression)
            continue;
        // A Damaged, Unsupported or Found verdict on the part that could be undone all count as
        // this container's family.
        if (container.recognise(undonePart, compression).verdict != Recognition::Verdict::NotThis)
            return container.family;
        if (!first)
            first = &container;
    }
    // When no container uses this compression, the family falls back to ZSNES.
    return first ? first->family : StateFamily::Zsnes;
}

StateReading Damaged(StateFamily family, const QString &detail)
{
    // The family is kept even though there is no state, so the caller can still say whose file is
    // damaged.
    return {std::nullopt,
            {StateProblem::Kind::Damaged,
             QStringLiteral("This %1 save state is damaged: %2.").arg(FamilyName(family), detail)},
            family};
}

StateReading Unsupported(const QString &what)
{
    return {std::nullopt,
            {StateProblem::Kind::Unsupported,
             QStringLiteral("This is %1; Quernwick reads %2 states.").arg(what, SaveStateEmulators())},
            std::nullopt};
}

StateReading Read(std::vector<std::uint8_t> bytes, StateFormat format, WorkRamWindow wram)
{
    StateBuffer state;
    state.bytes = std::move(bytes);
    state.format = std::move(format);
    state.wram = wram;
    StateReading reading;
    reading.family = state.format.family;
    reading.state = std::move(state);
    return reading;
}

}  // namespace

StateReading DecodeState(std::vector<std::uint8_t> file)
{
    StateFormat format;
    std::vector<std::uint8_t> bytes;
    // The loop stops at the first layer that recognises the file, so at most one layer is ever
    // undone.
    for (const CompressionLayer &layer : CompressionLayers()) {
        if (!layer.recognise(file))
            continue;
        Decompressed undone = layer.undo(file);
        if (!undone.damage.isEmpty())
            return Damaged(FamilyOfDamaged(layer.compression, undone.bytes), undone.damage);
        format.compression = layer.compression;
        format.compressionLevel = undone.level;
        format.rzipChunkSize = undone.chunkSize;
        if (layer.compression == Compression::Rzip)
            format.rzipSource = std::make_shared<const RzipSource>(RzipSource{std::move(file), undone.bytes,
                                                                              std::move(undone.chunks)});
        bytes = std::move(undone.bytes);
        break;
    }
    if (format.compression == Compression::None)
        bytes = std::move(file);

    for (const StateContainer &container : StateContainers()) {
        // An uncompressed file is offered to every container, so a plain snes9x stream with no
        // gzip still reaches the snes9x container. Undone content only goes to containers of its
        // own compression.
        if (format.compression != Compression::None && format.compression != container.compression)
            continue;
        Recognition recognised = container.recognise(bytes, format.compression);
        // Order in the container table therefore matters: an earlier container's Damaged or
        // Unsupported verdict hides any later one.
        switch (recognised.verdict) {
        case Recognition::Verdict::NotThis:
            continue;
        case Recognition::Verdict::Damaged:
            return Damaged(container.family, recognised.detail);
        case Recognition::Verdict::Unsupported:
            return Unsupported(recognised.detail);
        case Recognition::Verdict::Found:
            format.family = container.family;
            format.version = std::move(recognised.version);
            format.rastate = recognised.rastate;
            format.variant = std::move(recognised.variant);
            return Read(std::move(bytes), std::move(format), recognised.wram);
        }
    }
    if (const QString other = OtherEmulatorsState(bytes); !other.isEmpty())
        return Unsupported(other);
    // Gzip content that no container claims is refused instead of being read in the ZSNES layout.
    if (format.compression == Compression::Gzip)
        return Unsupported(QStringLiteral("a gzip file that holds no snes9x or Mednafen save state"));
    // Rzip content is claimed by RetroArch's container, which refuses what it can't read.
    return Read(std::move(bytes), format, {WramFileOffset});
}

std::vector<std::uint8_t> EncodeState(const StateBuffer &state)
{
    for (const CompressionLayer &layer : CompressionLayers()) {
        if (layer.compression == state.format.compression)
            return layer.redo(state.bytes, state.format);
    }
    // Compression::None has no layer, so the bytes go back as they are.
    return state.bytes;
}

bool IsWholeState(const StateBuffer &state)
{
    const StateContainer *container = ContainerOf(state);
    // The result is false when no container of the state's family exists.
    return container && container->isWhole(state);
}
