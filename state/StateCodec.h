#pragma once
// From a file's bytes to a state we can edit and back: the file's layers are undone on
// reading and put back on writing, and everything but the edited work-RAM bytes comes back
// as it was.

#include "state/StateFormat.h"
#include "state/ZSTproc.h"
#include "state/ZlibLayers.h"

#include <optional>
#include <vector>

// A state read from a file, or why the file cannot be edited.
struct StateReading {
    std::optional<StateBuffer> state;
    StateProblem problem;  // when there is no state
    // The family the file belongs to as far as it could be told, also when it is damaged;
    // none for another emulator's file.
    std::optional<StateFamily> family;
};

// Recognises the file by its content. Content that no known container holds is read the
// way ZSNES lays out its states, with work RAM at 3091; whether it holds the game is then
// for the party check to say.
StateReading DecodeState(std::vector<std::uint8_t> file);
// The file's bytes for the state, in the layers it came in.
std::vector<std::uint8_t> EncodeState(const StateBuffer &state);
// Whether the state is whole, as its emulator leaves a file once it is done writing it.
bool IsWholeState(const StateBuffer &state);
