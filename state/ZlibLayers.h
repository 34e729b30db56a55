#pragma once
// The two compression layers emulators wrap their states in, both zlib underneath: gzip
// (snes9x) and rzip (RetroArch: zlib streams in chunks behind a small header).

#include "state/StateBytes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// No save state comes near this; a file claiming more is damaged, and is never inflated.
inline constexpr std::size_t MaxDecodedSize = 16u * 1024u * 1024u;

// One rzip chunk: where its length field lies in the file, how many compressed bytes follow
// it, and the part of the decoded bytes it inflates to.
struct RzipChunk {
    std::size_t fileAt = 0;
    std::size_t fileLength = 0;
    std::size_t decodedAt = 0;
    std::size_t decodedLength = 0;
};

// An rzip file as it was read, and what its chunks inflated to.
struct RzipSource {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> decoded;
    std::vector<RzipChunk> chunks;
};

struct Decompressed {
    // With damage, what could be undone before it, if anything: enough to tell whose it is.
    std::vector<std::uint8_t> bytes;
    // Why the layer could not be undone, in words that follow "damaged: "; empty on success.
    QString damage;
    // The zlib level the file's header suggests it was written with.
    int level = 6;
    std::uint32_t chunkSize = 0;  // rzip only
    std::vector<RzipChunk> chunks;  // rzip only
};

// The zlib level a zlib stream's header suggests it was written with.
int ZlibLevel(StateBytes stream);

bool IsGzip(StateBytes file);
// Every gzip member of the file, one after another; bytes after the last member are ignored.
Decompressed Gunzip(StateBytes file);
std::vector<std::uint8_t> Gzip(StateBytes bytes, int level);

bool IsRzip(StateBytes file);
// The size of the data as the rzip header gives it, without inflating anything; 0 when the header
// is cut short or RetroArch has not finished writing the file.
std::uint64_t RzipDataSize(StateBytes file);
Decompressed Unrzip(StateBytes file);
// With a source of the same length, its header and the bytes of every chunk whose content
// is unchanged are kept, and only the other chunks are compressed, each over the same part.
std::vector<std::uint8_t> Rzip(StateBytes bytes, std::uint32_t chunkSize, int level,
                               const RzipSource *source = nullptr);
