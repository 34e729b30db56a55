#pragma once
// Mesen 2's save states (.mss): a header (the emulator's and the format's versions, the
// console, the screen picture, the ROM's file name), a flag byte, then the state data,
// zlib-compressed behind its two sizes when the flag is 1 and as it stands when it is 0. The
// data is a list of named entries; SNES work RAM is the entry memoryManager.workRam.
//
// With its compression undone a state is the file up to and including the flag byte, followed
// by the data: a plain state is read exactly as it lies in its file.

#include "state/StateContainers.h"

// Mesen 2's compression as a layer: a SNES state of a format we read whose flag says
// compressed, or whose header is damaged (which undoing it reports).
bool IsCompressedMesen2State(StateBytes file);
Decompressed DecompressMesen2State(StateBytes file);
// Recompresses the data and writes both sizes anew; the header and picture stay as they are.
std::vector<std::uint8_t> CompressMesen2State(StateBytes bytes, const StateFormat &format);

// Where the entry memoryManager.workRam holds work RAM, once every entry is seen to end
// inside the data; Mesen-S, other consoles' and newer formats' states are named.
Recognition RecogniseMesen2State(StateBytes bytes, Compression compression);
