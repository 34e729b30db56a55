#include "StateRoundTrip.h"

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/StateCodec.h"

#include <vector>

QString CheckStateRoundTrip(std::span<const std::uint8_t> file)
{
    const StateReading reading = DecodeState({file.begin(), file.end()});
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

    const StateReading again = DecodeState(EncodeState(state));
    if (!again.state)
        return QStringLiteral("its own encoding is refused: ") + again.problem.message;
    if (again.state->bytes != state.bytes)
        return QStringLiteral("its own encoding decodes to other bytes");
    if (again.state->format.describe() != state.format.describe() || again.state->wram.offset != state.wram.offset
        || again.state->wram.length != state.wram.length)
        return QStringLiteral("its own encoding is read as another format");
    return {};
}
