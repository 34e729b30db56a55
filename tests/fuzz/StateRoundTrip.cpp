/*
 * Runs one input through every stage a save state takes and returns the first property that fails,
 * or an empty string when all hold. The input is decoded first; a refusal ends the check. An
 * accepted state is then read by every field reader and encoded again; the encoding must decode to
 * the same bytes and format. Last, one work-RAM byte is flipped in a copy, and the encoded copy
 * must decode to exactly that byte changed.
 */
#include "StateRoundTrip.h"

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/StateCodec.h"

#include <algorithm>
#include <vector>

namespace {

// How many work-RAM bytes the state holds: its window, cut where the bytes end.
std::int32_t WorkRamHeld(const StateBuffer &state)
{
    // An offset outside the state leaves no work RAM to edit, so the edit step is skipped.
    if (state.wram.offset < 0 || state.wram.offset >= state.length())
        return 0;
    // A window may run past the end of a cut file: an offset of 100, a length of 0x20000 and a
    // 1000-byte state hold min(0x20000, 900) = 900 bytes.
    return std::min(state.wram.length, state.length() - state.wram.offset);
}

bool SameFormat(const StateBuffer &a, const StateBuffer &b)
{
    // Formats are compared through their describe() text, together with the work-RAM window.
    return a.format.describe() == b.format.describe() && a.wram.offset == b.wram.offset
           && a.wram.length == b.wram.length;
}

// Where two byte strings of one length differ; empty when they are the same.
std::vector<std::size_t> Differences(const std::vector<std::uint8_t> &a, const std::vector<std::uint8_t> &b)
{
    std::vector<std::size_t> at;
    // b must be at least as long as a; the caller compares the sizes before calling.
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] != b[k])
            at.push_back(k);
    }
    return at;
}

}  // namespace

QString CheckStateRoundTrip(std::span<const std::uint8_t> file)
{
    const StateReading reading = DecodeState({file.begin(), file.end()});
    // A refusal passes only if it carries a message; an empty message is itself the failure.
    if (!reading.state)
        return reading.problem.message.isEmpty() ? QStringLiteral("refused without a reason") : QString();
    const StateBuffer &state = *reading.state;

    // Everything the window reads of a state.
    for (int field = 1; field <= FieldCount; ++field)
        GetFieldText(state, field);
    for (int c = 0; c < CharacterCount; ++c) {
        IsCharacterPresent(state, c);
        ReadWordAt(state, StatusWordAddress(c));
    }
    HasAnyWeapon(state);

    const std::vector<std::uint8_t> unchanged = EncodeState(state);
    // Only uncompressed states must come back byte for byte; a compressed one may encode
    // differently, so it is checked only by decoding it again.
    if (state.format.compression == Compression::None && !std::ranges::equal(unchanged, file))
        return QStringLiteral("an unchanged plain state encodes to other bytes");
    const StateReading again = DecodeState(unchanged);
    if (!again.state)
        return QStringLiteral("its own encoding is refused: ") + again.problem.message;
    if (again.state->bytes != state.bytes)
        return QStringLiteral("its own encoding decodes to other bytes");
    if (!SameFormat(*again.state, state))
        return QStringLiteral("its own encoding is read as another format");

    // One work-RAM byte written, at a place the input's length picks so that runs reach all
    // of work RAM, must come back as that one byte changed and nothing else.
    const std::int32_t held = WorkRamHeld(state);
    if (held == 0)
        return {};
    // For example, a 1000-byte file with 900 bytes held gives address 100, so inputs of different
    // lengths reach different bytes.
    const auto address = static_cast<std::int32_t>(file.size() % static_cast<std::size_t>(held));
    StateBuffer edited = state;
    // Writing the complement makes the new byte differ from the old one whatever it was, so
    // exactly one difference is expected.
    if (!WriteByteAt(edited, address, static_cast<std::uint8_t>(~ReadByteAt(state, address))))
        return QStringLiteral("work-RAM byte %1 takes no write").arg(address);
    const StateReading reread = DecodeState(EncodeState(edited));
    if (!reread.state)
        return QStringLiteral("its encoding after a work-RAM write is refused: ") + reread.problem.message;
    if (!SameFormat(*reread.state, state))
        return QStringLiteral("its encoding after a work-RAM write is read as another format");
    if (reread.state->bytes.size() != state.bytes.size())
        return QStringLiteral("a work-RAM write changes the state's length");
    const std::vector<std::size_t> changed = Differences(state.bytes, reread.state->bytes);
    // The one expected difference is at the work-RAM offset plus the address: an offset of 64 and
    // an address of 100 give 164. With no difference at all, -1 is reported as the first.
    if (changed != std::vector<std::size_t>{static_cast<std::size_t>(state.wram.offset + address)})
        return QStringLiteral("a write to work-RAM byte %1 changes %2 bytes, the first at %3 instead of %4")
            .arg(address)
            .arg(changed.size())
            .arg(changed.empty() ? -1 : static_cast<qint64>(changed.front()))
            .arg(state.wram.offset + address);
    return {};
}
