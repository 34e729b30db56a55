/*
 * Handles the gzip and rzip layers: recognising them by their magic bytes, inflating them with a
 * size cap and a damage message, and deflating them back. Gunzip grows its output buffer from the
 * length guess in the gzip trailer. Unrzip inflates each chunk into a buffer sized from the
 * header's total and records where every chunk lies in the file and in the decoded bytes. Rzip
 * uses those records, through RzipSource, to copy unchanged chunks byte for byte. Decompressed
 * carries the bytes, the zlib level read from a header, the chunks, and damage text when something
 * went wrong.
 */
#include "state/ZlibLayers.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view GzipMagic("\x1F\x8B", 2);
constexpr std::string_view RzipMagic("#RZIPv\x01#", 8);
// The rzip header is the 8-byte magic, a 4-byte chunk size at offset 8, and an 8-byte total
// decoded size at offset 12.
constexpr std::size_t RzipHeaderSize = 20;

void AppendLittleEndian(std::vector<std::uint8_t> &out, std::uint64_t value, int width)
{
    // Grows the vector by width, then writes the value into the new tail.
    out.resize(out.size() + static_cast<std::size_t>(width));
    PutLittleEndian(out, out.size() - static_cast<std::size_t>(width), width, value);
}

Decompressed Damage(const QString &why)
{
    Decompressed result;
    result.damage = why;
    return result;
}

QString TooLarge()
{
    return QStringLiteral("it would decompress to more than %1 MiB").arg(MaxDecodedSize / (1024 * 1024));
}

// gzip's XFL byte says "slowest" for level 9 and "fastest" for level 1; anything else
// was written at zlib's default.
int GzipLevel(StateBytes file)
{
    // The XFL byte sits at offset 8 of the gzip header; a file too short to hold it defaults to
    // level 6.
    if (file.size() <= 8)
        return 6;
    switch (file[8]) {
    case 2: return 9;
    case 4: return 1;
    default: return 6;
    }
}

}  // namespace

// The FLEVEL bits of a zlib stream's header: 0 fastest, 1 fast, 2 default, 3 slowest.
int ZlibLevel(StateBytes stream)
{
    if (stream.size() < 2)
        return 6;
    constexpr std::array<int, 4> levels{1, 5, 6, 9};
    // The top two bits of the second header byte pick the level: 0x9C gives 2, so level 6; 0xDA
    // gives 3, so level 9.
    return levels[stream[1] >> 6u];
}

bool IsGzip(StateBytes file)
{
    return Matches(file, 0, GzipMagic);
}

Decompressed Gunzip(StateBytes file)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect and check a gzip wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return Damage(QStringLiteral("there is not enough memory to decompress it"));
    Decompressed result;
    result.level = GzipLevel(file);
    std::vector<std::uint8_t> &out = result.bytes;
    // The trailer gives the length modulo 2^32: a good first guess, never a promise. Deflate
    // packs at most about 1032 bytes into one, which bounds a guess from a damaged trailer.
    const std::size_t guess = file.size() >= 4 ? LittleEndian(file, file.size() - 4, 4) : 0;
    // Capped at MaxDecodedSize + 1, so that one byte too many can be seen.
    const std::size_t likelyMost = std::min(MaxDecodedSize + 1, std::max<std::size_t>(file.size(), 1) * 1032);
    out.resize(std::clamp<std::size_t>(guess, 1, likelyMost));
    std::size_t produced = 0;
    stream.next_in = const_cast<Bytef *>(file.data());
    stream.avail_in = static_cast<uInt>(file.size());
    QString damage;
    for (;;) {
        // The buffer doubles whenever it is full, up to MaxDecodedSize + 1; if it fills at that
        // size, the data is too large.
        if (produced == out.size()) {
            if (out.size() > MaxDecodedSize) {
                damage = TooLarge();
                break;
            }
            out.resize(std::min(out.size() * 2, MaxDecodedSize + 1));
        }
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<uInt>(out.size() - produced);
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Output is counted from avail_out rather than accumulated, so it stays correct across
        // resizes.
        produced = out.size() - stream.avail_out;
        if (status == Z_STREAM_END) {
            // Another member continues the data, as gzip readers take it; anything else ends it.
            const StateBytes rest(stream.next_in, stream.avail_in);
            // Concatenated gzip members are inflated in turn; trailing bytes that do not start
            // with the gzip magic are ignored.
            if (!IsGzip(rest))
                break;
            inflateReset(&stream);
            continue;
        }
        // A full buffer only needs more room. Z_BUF_ERROR with room still left means the input ran
        // out.
        if ((status == Z_OK || status == Z_BUF_ERROR) && stream.avail_out == 0)
            continue;
        damage = status == Z_OK || status == Z_BUF_ERROR ? QStringLiteral("its compressed data ends too early")
                                                         : QStringLiteral("its compressed data is corrupt");
        break;
    }
    inflateEnd(&stream);
    // The output is trimmed to what was produced, but never kept above the cap.
    out.resize(std::min(produced, MaxDecodedSize));
    if (produced > MaxDecodedSize)
        damage = TooLarge();
    result.damage = damage;
    return result;
}

std::vector<std::uint8_t> Gzip(StateBytes bytes, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // The buffer is sized with deflateBound so that a single Z_FINISH call can finish the stream;
    // any other outcome returns an empty vector.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef *>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : std::vector<std::uint8_t>{};
}

bool IsRzip(StateBytes file)
{
    return Matches(file, 0, RzipMagic);
}

std::uint64_t RzipDataSize(StateBytes file)
{
    return file.size() < RzipHeaderSize ? 0 : LittleEndian(file, 12, 8);
}

Decompressed Unrzip(StateBytes file)
{
    if (file.size() < RzipHeaderSize)
        return Damage(QStringLiteral("its rzip header is cut short"));
    const std::uint64_t chunkSize = LittleEndian(file, 8, 4);
    const std::uint64_t total = RzipDataSize(file);
    // A zero chunk size, or one above the cap, is rejected before any allocation.
    if (chunkSize == 0 || chunkSize > MaxDecodedSize)
        return Damage(QStringLiteral("its chunk size of %1 bytes makes no sense").arg(chunkSize));
    if (total > MaxDecodedSize)
        return Damage(TooLarge());
    // RetroArch writes the size last, once every chunk is written.
    if (total == 0)
        return Damage(QStringLiteral("RetroArch has not finished writing it"));

    Decompressed result;
    result.chunkSize = static_cast<std::uint32_t>(chunkSize);
    result.bytes.resize(static_cast<std::size_t>(total));
    std::size_t produced = 0;
    std::size_t at = RzipHeaderSize;
    while (produced < total) {
        // Each chunk is a 4-byte compressed length followed by its zlib stream.
        if (file.size() - at < 4)
            return Damage(QStringLiteral("it ends before all its chunks"));
        const std::size_t length = LittleEndian(file, at, 4);
        at += 4;
        if (length > file.size() - at)
            return Damage(QStringLiteral("a chunk runs past the end of the file"));
        const StateBytes chunk = file.subspan(at, length);
        // Only the first chunk's zlib header sets the level.
        if (at == RzipHeaderSize + 4)
            result.level = ZlibLevel(chunk);
        // A chunk that inflates to more than the chunk size, or past the total, does not fit here.
        uLongf inflated = static_cast<uLongf>(std::min<std::uint64_t>(chunkSize, total - produced));
        uLong consumed = static_cast<uLong>(length);
        // uncompress2 fails when the chunk would inflate past the space given, so an oversized
        // chunk is reported instead of overrunning the buffer.
        if (uncompress2(result.bytes.data() + produced, &inflated, chunk.data(), &consumed) != Z_OK)
            return Damage(QStringLiteral("a chunk is corrupt or larger than the chunk size"));
        // Records the file position of the length field, the compressed length, the decoded
        // position and the decoded length, which is what Rzip needs to reuse the chunk.
        result.chunks.push_back({at - 4, length, produced, inflated});
        produced += inflated;
        at += length;
    }
    return result;
}

namespace {

// Appends the piece as one chunk: its compressed length, then its zlib stream.
bool AppendChunk(std::vector<std::uint8_t> &out, StateBytes piece, int level)
{
    const std::size_t lengthAt = out.size();
    // compressBound is the worst case; the buffer is trimmed to the real length after compression.
    uLongf length = compressBound(static_cast<uLong>(piece.size()));
    out.resize(lengthAt + 4 + length);
    if (compress2(out.data() + lengthAt + 4, &length, piece.data(), static_cast<uLong>(piece.size()), level) != Z_OK)
        return false;
    // The length is written only now, because it is known only after compression.
    PutLittleEndian(out, lengthAt, 4, length);
    out.resize(lengthAt + 4 + length);
    return true;
}

}  // namespace

std::vector<std::uint8_t> Rzip(StateBytes bytes, std::uint32_t chunkSize, int level, const RzipSource *source)
{
    if (chunkSize == 0)
        return {};
    std::vector<std::uint8_t> out;
    // Chunks are reused only when the decoded size is unchanged, so the original header's chunk
    // size and total still hold and are copied as they are.
    if (source && source->decoded.size() == bytes.size()) {
        out.assign(source->file.begin(), source->file.begin() + RzipHeaderSize);
        for (const RzipChunk &chunk : source->chunks) {
            const StateBytes piece = bytes.subspan(chunk.decodedAt, chunk.decodedLength);
            const auto before = source->decoded.begin() + static_cast<std::ptrdiff_t>(chunk.decodedAt);
            // An unchanged chunk is copied together with its length prefix, so its bytes in the
            // file stay identical.
            if (std::equal(piece.begin(), piece.end(), before)) {
                const auto kept = source->file.begin() + static_cast<std::ptrdiff_t>(chunk.fileAt);
                out.insert(out.end(), kept, kept + 4 + static_cast<std::ptrdiff_t>(chunk.fileLength));
            } else if (!AppendChunk(out, piece, level)) {
                return {};
            }
        }
        return out;
    }
    // The fresh layout is the magic, the chunk size, the total, then the chunks.
    out.assign(RzipMagic.begin(), RzipMagic.end());
    AppendLittleEndian(out, chunkSize, 4);
    AppendLittleEndian(out, bytes.size(), 8);
    // The last piece may be shorter: 300000 bytes at a chunk size of 131072 give chunks of 131072,
    // 131072 and 37856 bytes.
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
        if (!AppendChunk(out, bytes.subspan(at, std::min<std::size_t>(chunkSize, bytes.size() - at)), level))
            return {};
    }
    return out;
}
