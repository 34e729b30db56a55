#include "state/Mesen2State.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::string_view Signature = "MSS";
// major << 16 | minor << 8 | patch. Mesen-S signs its states "MSS" too, below 2.0.
constexpr std::uint64_t FirstMesen2Version = 0x020000;
// Mesen 2 reads format 3 and later; 3 still carries a 40-character SHA-1 after the version.
constexpr std::uint64_t OldestFormat = 3;
constexpr std::uint64_t NewestFormat = 4;
constexpr std::size_t Format3HashLength = 40;
constexpr std::uint64_t SnesConsole = 0;
// The picture's frame-buffer size, width, height and scale, before its compressed length.
constexpr std::size_t PictureFieldsLength = 16;
// Mesen's own limits: it refuses a picture of more than 2 MiB, and data or compressed data of
// 10 MiB or more.
constexpr std::uint64_t MaxPictureLength = 2u * 1024u * 1024u;
constexpr std::uint64_t DataLengthLimit = 10u * 1024u * 1024u;
// Deflate packs at most 1032 bytes into one, which bounds what compressed data can hold.
constexpr std::uint64_t MaxDeflateRatio = 1032;
constexpr std::uint8_t CompressedFlag = 1;
constexpr std::size_t SizesLength = 8;
constexpr std::string_view WorkRamKey = "memoryManager.workRam";
constexpr std::uint64_t WorkRamLength = 131072;

// Mesen 2's console types in their order; 0 is the SNES.
constexpr std::array<const char *, 7> Consoles{"the SNES",          "the Game Boy",         "the NES",
                                               "the PC Engine",     "the Master System",    "the Game Boy Advance",
                                               "the WonderSwan"};

// Reads a file from its start, never past its end.
class Cursor {
public:
    explicit Cursor(StateBytes bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}
    std::size_t at() const { return at_; }
    std::size_t left() const { return bytes_.size() - at_; }

    // The next 32-bit little-endian number; none when the file ends first.
    std::optional<std::uint64_t> number()
    {
        if (left() < 4)
            return std::nullopt;
        at_ += 4;
        return LittleEndian(bytes_, at_ - 4, 4);
    }
    bool skip(std::uint64_t length)
    {
        if (length > left())
            return false;
        at_ += static_cast<std::size_t>(length);
        return true;
    }

private:
    StateBytes bytes_;
    std::size_t at_;
};

// The header as far as the flag byte: Found with the version and where the flag lies, or
// why it is no state we read.
struct Header {
    Recognition recognition;
    std::size_t flagAt = 0;
};

Recognition CutShort()
{
    return Recognition::Damaged(QStringLiteral("its header is cut short"));
}

QString ConsoleName(std::uint64_t console)
{
    return console < Consoles.size() ? QString::fromLatin1(Consoles[console])
                                     : QStringLiteral("another console (type %1)").arg(console);
}

Header ReadHeader(StateBytes file)
{
    if (!Matches(file, 0, Signature))
        return {};
    Cursor cursor(file, Signature.size());
    const std::optional<std::uint64_t> emulator = cursor.number();
    if (!emulator)
        return {};
    if (*emulator < FirstMesen2Version)
        return {Recognition::Unsupported(QStringLiteral("a Mesen-S save state"))};
    const std::optional<std::uint64_t> format = cursor.number();
    if (!format)
        return {CutShort()};
    // What follows the format version is laid out as that format has it: the console is read
    // only in the formats we know.
    if (*format > NewestFormat)
        return {Recognition::Unsupported(
            QStringLiteral("a Mesen 2 save state in a newer format (version %1)").arg(*format))};
    if (*format < OldestFormat)
        return {Recognition::Unsupported(
            QStringLiteral("a Mesen 2 save state in a format older than Mesen 2 reads (version %1)").arg(*format))};
    if (*format == 3 && !cursor.skip(Format3HashLength))
        return {CutShort()};
    const std::optional<std::uint64_t> console = cursor.number();
    if (!console)
        return {CutShort()};
    if (*console != SnesConsole)
        return {Recognition::Unsupported(QStringLiteral("a Mesen 2 save state for %1").arg(ConsoleName(*console)))};

    std::optional<std::uint64_t> picture;
    if (!cursor.skip(PictureFieldsLength) || !(picture = cursor.number()))
        return {CutShort()};
    if (*picture > MaxPictureLength)
        return {Recognition::Damaged(
            QStringLiteral("its picture claims %1 bytes, more than Mesen 2 reads").arg(*picture))};
    if (!cursor.skip(*picture))
        return {Recognition::Damaged(QStringLiteral("its picture runs past the end of the file"))};
    const std::optional<std::uint64_t> name = cursor.number();
    if (!name)
        return {CutShort()};
    if (!cursor.skip(*name))
        return {Recognition::Damaged(QStringLiteral("its ROM name runs past the end of the file"))};
    if (cursor.left() == 0)
        return {Recognition::Damaged(QStringLiteral("it ends before its state data"))};

    const QString version =
        QStringLiteral("%1.%2.%3").arg(*emulator >> 16u).arg(*emulator >> 8u & 0xFFu).arg(*emulator & 0xFFu);
    return {Recognition::Found({}, version, QStringLiteral("format %1").arg(*format)), cursor.at()};
}

bool IsKeyCharacter(std::uint8_t byte)
{
    return byte >= 0x21 && byte <= 0x7E;
}

// Walks every entry: a NUL-terminated key, a 32-bit value length, the value. Work RAM is
// found by its key, and only once every entry is seen to end inside the data.
Recognition FindWorkRamEntry(StateBytes data)
{
    std::optional<std::size_t> workRamAt;
    std::uint64_t workRamLength = 0;
    std::size_t at = 0;
    for (int entry = 1; at < data.size(); ++entry) {
        const auto keyEnd = std::find(data.begin() + static_cast<std::ptrdiff_t>(at), data.end(), std::uint8_t{0});
        if (keyEnd == data.end())
            return Recognition::Damaged(QStringLiteral("the key of entry %1 runs past the end of its data").arg(entry));
        const StateBytes key(data.begin() + static_cast<std::ptrdiff_t>(at), keyEnd);
        if (key.empty())
            return Recognition::Damaged(QStringLiteral("entry %1 has no key").arg(entry));
        if (const auto odd = std::find_if_not(key.begin(), key.end(), IsKeyCharacter); odd != key.end())
            return Recognition::Damaged(QStringLiteral("the key of entry %1 holds the byte 0x%2")
                                            .arg(entry)
                                            .arg(static_cast<uint>(*odd), 2, 16, QLatin1Char('0')));
        const std::string_view name(reinterpret_cast<const char *>(key.data()), key.size());
        Cursor cursor(data, at + key.size() + 1);
        const std::optional<std::uint64_t> length = cursor.number();
        if (!length || !cursor.skip(*length))
            return Recognition::Damaged(QStringLiteral("entry %1 (%2) runs past the end of its data")
                                            .arg(entry)
                                            .arg(QLatin1String(name.data(), static_cast<qsizetype>(name.size()))));
        if (name == WorkRamKey) {
            // Mesen keeps the last of two; an edit to the first would be lost.
            if (workRamAt)
                return Recognition::Damaged(QStringLiteral("it holds %1 twice").arg(QLatin1String(WorkRamKey)));
            workRamAt = cursor.at() - *length;
            workRamLength = *length;
        }
        at = cursor.at();
    }
    if (!workRamAt)
        return Recognition::Unsupported(QStringLiteral("a Mesen 2 save state without work RAM (no entry %1)")
                                            .arg(QLatin1String(WorkRamKey)));
    if (workRamLength != WorkRamLength)
        return Recognition::Unsupported(
            QStringLiteral("a Mesen 2 save state whose work RAM holds %1 bytes instead of %2")
                .arg(workRamLength)
                .arg(WorkRamLength));
    return Recognition::Found({static_cast<std::int32_t>(*workRamAt), static_cast<std::int32_t>(WorkRamLength)}, {});
}

Decompressed Damage(const QString &why)
{
    Decompressed result;
    result.damage = why;
    return result;
}

// Inflates the whole stream into exactly out; why not, in words that follow "damaged: ".
QString InflateExactly(StateBytes stream, std::span<std::uint8_t> out)
{
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return QStringLiteral("there is not enough memory to decompress it");
    inflater.next_in = const_cast<Bytef *>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = out.data();
    inflater.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&inflater, Z_FINISH);
    const uInt unread = inflater.avail_in;
    const uInt unfilled = inflater.avail_out;
    inflateEnd(&inflater);
    switch (status) {
    case Z_STREAM_END:
        if (unfilled != 0)
            return QStringLiteral("its data decompresses to %1 bytes instead of the %2 it states")
                .arg(out.size() - unfilled)
                .arg(out.size());
        if (unread != 0)
            return QStringLiteral("%1 bytes follow its compressed data").arg(unread);
        return {};
    case Z_BUF_ERROR:
        return unfilled == 0 && unread != 0
                   ? QStringLiteral("its data decompresses to more than the %1 bytes it states").arg(out.size())
                   : QStringLiteral("its compressed data ends too early");
    case Z_MEM_ERROR:
        return QStringLiteral("there is not enough memory to decompress it");
    default:
        return QStringLiteral("its compressed data is corrupt");
    }
}

}  // namespace

bool IsCompressedMesen2State(StateBytes file)
{
    const Header header = ReadHeader(file);
    switch (header.recognition.verdict) {
    case Recognition::Verdict::Found: return file[header.flagAt] == CompressedFlag;
    case Recognition::Verdict::Damaged: return true;
    default: return false;
    }
}

Decompressed DecompressMesen2State(StateBytes file)
{
    const Header header = ReadHeader(file);
    if (header.recognition.verdict != Recognition::Verdict::Found)
        return Damage(header.recognition.detail);
    const std::size_t dataAt = header.flagAt + 1;
    Cursor cursor(file, dataAt);
    const std::optional<std::uint64_t> length = cursor.number();
    const std::optional<std::uint64_t> compressedLength = cursor.number();
    if (!compressedLength)
        return Damage(QStringLiteral("its data sizes are cut short"));
    if (*length >= DataLengthLimit)
        return Damage(QStringLiteral("its data claims %1 bytes, more than Mesen 2 reads").arg(*length));
    if (*compressedLength >= DataLengthLimit)
        return Damage(
            QStringLiteral("its compressed data claims %1 bytes, more than Mesen 2 reads").arg(*compressedLength));
    if (*compressedLength > cursor.left())
        return Damage(QStringLiteral("its compressed data runs past the end of the file"));
    // Mesen never writes past its data, and a save could not put such bytes back.
    if (*compressedLength < cursor.left())
        return Damage(QStringLiteral("%1 bytes follow its compressed data").arg(cursor.left() - *compressedLength));
    if (*length > *compressedLength * MaxDeflateRatio)
        return Damage(QStringLiteral("its compressed data ends too early"));

    const StateBytes stream = file.subspan(cursor.at());
    Decompressed result;
    result.level = ZlibLevel(stream);
    result.bytes.resize(dataAt + static_cast<std::size_t>(*length));
    std::copy_n(file.begin(), dataAt, result.bytes.begin());
    if (const QString damage = InflateExactly(stream, std::span(result.bytes).subspan(dataAt)); !damage.isEmpty())
        return Damage(damage);
    return result;
}

std::vector<std::uint8_t> CompressMesen2State(StateBytes bytes, const StateFormat &format)
{
    const Header header = ReadHeader(bytes);
    if (header.recognition.verdict != Recognition::Verdict::Found)
        return {};
    const std::size_t dataAt = header.flagAt + 1;
    const StateBytes data = bytes.subspan(dataAt);
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(dataAt + SizesLength + length);
    std::copy_n(bytes.begin(), dataAt, out.begin());
    if (compress2(out.data() + dataAt + SizesLength, &length, data.data(), static_cast<uLong>(data.size()),
                  format.compressionLevel)
        != Z_OK)
        return {};
    // Mesen 2 would refuse a file past its limits.
    if (data.size() >= DataLengthLimit || length >= DataLengthLimit)
        return {};
    PutLittleEndian(out, dataAt, 4, data.size());
    PutLittleEndian(out, dataAt + 4, 4, length);
    out.resize(dataAt + SizesLength + length);
    return out;
}

Recognition RecogniseMesen2State(StateBytes bytes, Compression compression)
{
    const Header header = ReadHeader(bytes);
    if (header.recognition.verdict != Recognition::Verdict::Found)
        return header.recognition;
    // A compressed state's data was undone by its layer; behind a 0 flag lies the data itself.
    const std::uint8_t flag = bytes[header.flagAt];
    if (compression == Compression::None && flag != 0)
        return Recognition::Damaged(QStringLiteral("its compression flag is %1").arg(static_cast<uint>(flag)));
    const std::size_t dataAt = header.flagAt + 1;
    Recognition found = FindWorkRamEntry(bytes.subspan(dataAt));
    if (found.verdict == Recognition::Verdict::Found) {
        found.wram.offset += static_cast<std::int32_t>(dataAt);
        found.version = header.recognition.version;
        found.variant = header.recognition.variant;
    }
    return found;
}
