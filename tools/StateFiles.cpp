/*
 * Builds emulator save-state files around a game's 131072-byte work RAM, and reads back what tests
 * need from them. Each builder writes headers and named blocks or entries with the lengths listed
 * here. It puts work RAM in its slot and fills most other fields with Filler, whose fixed
 * per-field seeds give the same bytes on every run, or with zeros for small seeds. Builders
 * compose: Snes9xStream or BsnesMercuryState output can be wrapped by Rastate, then by Rzip or
 * Gzip, and Kinds() names each composition the tests use. On the reading side, Decompressed undoes
 * gzip, RZIP or the MSS zlib payload, and WorkRamOffset and Mesen2Keys then work on that plain
 * form.
 */
#include "tools/StateFiles.h"

#include <zlib.h>

#include <QtEndian>

#include <random>
#include <stdexcept>

namespace StateFiles {

namespace {

// Returns length bytes: all zero when zeroFilled, otherwise the low byte of each successive output
// of a Mersenne Twister seeded with seed. The same seed therefore always gives the same bytes. A
// length of 0 yields an empty array, which is how Ares with no cartridge RAM gets no such part.
QByteArray Filler(qsizetype length, std::uint32_t seed, bool zeroFilled)
{
    QByteArray bytes(length, '\0');
    if (!zeroFilled) {
        std::mt19937 generator(seed);
        for (char &byte : bytes)
            byte = static_cast<char>(generator() & 0xFFu);
    }
    return bytes;
}

// Writes the value least significant byte first, so 0x01020304 becomes 04 03 02 01.
QByteArray LittleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The 8-byte counterpart, used for the RZIP total size and the MDFNSVST header's second field.
QByteArray LittleEndian64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A named field and its byte length. In Mesen2Entries and the section tables, a length of 0 marks
// the slot where the caller puts work RAM instead of Filler bytes.
struct Block {
    const char *name;
    int length;
};

// The blocks a snes9x state holds, in their order, with the lengths of that version. After
// RAM, older cores write their sound in four blocks (as Snes9x 2002 does), current ones in SND.
std::vector<Block> BlocksOf(const QByteArray &signature)
{
    // The "#!snes9x" signature selects the older layout, whose SRA block is 131072 bytes and FIL
    // 32768, against 8192 and 32 in the others.
    if (signature.startsWith("#!snes9x")) {
        return {{"NAM", 65}, {"CPU", 40}, {"REG", 15}, {"PPU", 2600}, {"DMA", 104}, {"VRA", 65536},
                {"RAM", 131072}, {"SRA", 131072}, {"FIL", 32768}, {"APU", 222}, {"ARE", 12}, {"ARA", 65536},
                {"SOU", 2356}};
    }
    std::vector<Block> blocks;
    // Signatures ending in 0012 differ from the other layout only in the PPU block, 2661 bytes
    // against 2652; the blocks from RAM on are shared.
    if (signature.endsWith("0012"))
        blocks = {{"NAM", 65}, {"CPU", 48}, {"REG", 16}, {"PPU", 2661}, {"DMA", 152}, {"VRA", 65536}};
    else
        blocks = {{"NAM", 65}, {"CPU", 48}, {"REG", 16}, {"PPU", 2652}, {"DMA", 152}, {"VRA", 65536}};
    blocks.insert(blocks.end(), {{"RAM", 131072}, {"SRA", 8192}, {"FIL", 32}, {"SND", 66120}, {"CTL", 14},
                                 {"TIM", 33}, {"SHO", 2048}});
    return blocks;
}

// The little-endian number of width bytes at at.
quint64 LittleEndianAt(const QByteArray &bytes, qsizetype at, int width)
{
    // Reads from the highest byte down, shifting left 8 bits each step, so bytes 01 02 03 04 with
    // width 4 give 0x04030201. Bytes at through at + width - 1 must exist.
    quint64 value = 0;
    for (int k = width - 1; k >= 0; --k)
        value = value << 8u | static_cast<quint8>(bytes.at(at + k));
    return value;
}

// Frames a payload as a RASTATE block: the 4-byte id, the unpadded payload length, the payload,
// then zeros up to a multiple of 8. A 13-byte payload gets 3 zeros (24 bytes in all). An empty
// payload gets none, so END is just its 8-byte header.
QByteArray Padded(const char *id, const QByteArray &payload)
{
    QByteArray block = QByteArray(id, 4) + LittleEndian32(static_cast<quint32>(payload.size())) + payload;
    block.append((8 - payload.size() % 8) % 8, '\0');
    return block;
}

// The game's work RAM; for small seeds only the part that holds the party, zeros around it.
QByteArray WorkRamOf(const StateBuffer &game, bool zeroFilled)
{
    QByteArray workRam = WorkRam(game);
    if (zeroFilled) {
        // 0xCC00 to 0xE600 is 52224 to 58880, a 6656-byte window. With 52224 zeros before it and
        // 72192 after, the result stays 131072 bytes, as the builders' length checks require.
        constexpr qsizetype PartyFrom = 0xCC00;
        constexpr qsizetype PartyTo = 0xE600;
        workRam = QByteArray(PartyFrom, '\0') + workRam.mid(PartyFrom, PartyTo - PartyFrom)
                  + QByteArray(WorkRamLength - PartyTo, '\0');
    }
    return workRam;
}

// The entries of Mesen 2.1.1's SNES state up to work RAM and a few after it, with the real
// core's lengths (work RAM's is the one given); the real state holds 1341.
constexpr Block Mesen2Entries[]{
    {"cpu.a", 2}, {"cpu.cycleCount", 8}, {"cpu.d", 2}, {"cpu.dbr", 1}, {"cpu.emulationMode", 1},
    {"cpu.irqSource", 1}, {"cpu.k", 1}, {"cpu.nmiFlagCounter", 1}, {"cpu.pc", 2}, {"cpu.prevIrqSource", 1},
    {"cpu.ps", 1}, {"cpu.sp", 2}, {"cpu.stopState", 1}, {"cpu.x", 2}, {"cpu.y", 2}, {"cpu.irqLock", 1},
    {"cpu.needNmi", 1}, {"cpu.waiOver", 1}, {"memoryManager.masterClock", 8}, {"memoryManager.openBus", 1},
    {"memoryManager.cpuSpeed", 1}, {"memoryManager.hClock", 2}, {"memoryManager.dramRefreshPosition", 2},
    {"memoryManager.memTypeBusA", 4}, {"memoryManager.nextEvent", 1}, {"memoryManager.nextEventClock", 2},
    {"memoryManager.workRam", 0}, {"memoryManager.registerHandlerB.wramPosition", 4}, {"ppu.forcedBlank", 1},
    {"ppu.vram", 65536}, {"ppu.oamRam", 544}, {"ppu.cgram", 512}, {"cart.saveRam", 8192}, {"spc.ram", 65536},
    {"spc.dsp.regs", 128}, {"controlManager.autoReadStrobe", 1},
};

// Mednafen 1.29's sections, each a name and its variables; a length of 0 marks where work RAM,
// or for the snes module bsnes's state around it, lies.
struct Section {
    const char *name;
    // Written in this order inside their section. The names "WRAM" and "OmniCat" are what
    // WorkRamOffset searches for.
    std::vector<Block> variables;
};

// The "snes" module gets only the DATA section after input. Any other module name gets the
// multi-section layout, with WRAM as the first SNES variable.
std::vector<Section> MednafenSections(const QByteArray &module)
{
    const Section input{"MDFNRINP",
                        {{"0000000001", 2}, {"0100000001", 2}, {"0200000000", 2}, {"0300000000", 2},
                         {"0400000000", 2}, {"0500000000", 2}, {"0600000000", 2}, {"0700000000", 2}}};
    if (module == "snes")
        return {input,
                {"DATA",
                 {{"OmniCat", 0}, {"PadLatch", 16}, {"MouseXLatch", 4}, {"MouseYLatch", 4}, {"MouseBLatch", 2},
                  {"ScopeXLatch", 4}}}};
    return {input,
            {"SNES", {{"WRAM", 0}, {"Multiplicand", 1}, {"MultProduct", 2}, {"Dividend", 2}, {"DivQuotient", 2},
                      {"WMAddress", 4}}},
            {"CPUCORE", {{"PC", 2}, {"PBR", 1}, {"DBRSL16", 4}, {"S", 2}, {"D", 2}, {"C", 2}, {"X", 2}, {"Y", 2},
                         {"P", 1}, {"E", 1}}},
            {"APU", {{"APURAM", 65536}, {"IOFromSPC700", 4}, {"IOToSPC700", 4}}},
            {"PPU", {{"LineStartTS", 4}, {"VRAM", 65536}}},
            {"CART", {{"&CartRAM[0]", 8192}}},
            {"INPUT", {{"JoyARData", 8}, {"JoyLS", 1}, {"WRIO", 1}}},
            {"GP_PORT0", {{"buttons", 2}, {"latched", 4}, {"pls", 1}}},
            {"GP_PORT1", {{"buttons", 2}, {"latched", 4}, {"pls", 1}}}};
}

// The real snes module's OmniCat: bsnes's "BST1", version 4, the ROM's CRC-32, 512 zero bytes,
// work RAM, then the rest of the console.
constexpr qsizetype OmniCatLength = 307243;

// Compresses in one compress2 call into a buffer of compressBound size, which zlib guarantees is
// large enough, then trims to the length compress2 reports. Any status other than Z_OK throws. The
// output has the zlib wrapper, not gzip's.
QByteArray Zlib(const QByteArray &bytes, int level)
{
    QByteArray out(static_cast<qsizetype>(compressBound(static_cast<uLong>(bytes.size()))), '\0');
    auto length = static_cast<uLongf>(out.size());
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(bytes.constData()),
                  static_cast<uLong>(bytes.size()), level)
        != Z_OK)
        throw std::runtime_error("zlib");
    return out.left(static_cast<qsizetype>(length));
}

// Undoes a Mesen 2 state's compression; empty unless the data has exactly its stated size
// and the compressed data ends the file.
QByteArray Mesen2Data(const QByteArray &file, qsizetype dataAt)
{
    // Needs both 4-byte sizes: the uncompressed length at dataAt and the compressed length at
    // dataAt + 4.
    if (file.size() < dataAt + 8)
        return {};
    const auto length = static_cast<qsizetype>(LittleEndianAt(file, dataAt, 4));
    const auto compressedLength = static_cast<qsizetype>(LittleEndianAt(file, dataAt + 4, 4));
    // A compressed length that leaves trailing bytes, or runs past the end, is rejected.
    if (compressedLength != file.size() - dataAt - 8)
        return {};
    // uncompress writes at most length bytes, so a stream that inflates to more fails. One that
    // inflates to fewer is caught by the comparison with inflated.
    QByteArray data(length, '\0');
    auto inflated = static_cast<uLongf>(length);
    if (uncompress(reinterpret_cast<Bytef *>(data.data()), &inflated,
                   reinterpret_cast<const Bytef *>(file.constData() + dataAt + 8), static_cast<uLong>(compressedLength))
            != Z_OK
        || static_cast<qsizetype>(inflated) != length)
        return {};
    return data;
}

// For zeroFilled, keeps only the 28-byte header and the party window of work RAM at
// WramFileOffset. Every other byte becomes zero, including the tails Zsnes appended, while the
// file keeps its full length.
QByteArray ZsnesKind(const StateBuffer &game, bool zeroFilled, bool v143, bool thumbnail)
{
    const QByteArray whole = Zsnes(game, v143, thumbnail);
    if (!zeroFilled)
        return whole;
    QByteArray quiet(whole.size(), '\0');
    quiet.replace(0, 28, whole.left(28));
    quiet.replace(WramFileOffset, WorkRamLength, WorkRamOf(game, true));
    return quiet;
}

}  // namespace

QByteArray WorkRam(const StateBuffer &game)
{
    // Copies WorkRamLength bytes starting at WramFileOffset, so game.bytes must hold at least
    // WramFileOffset + 131072 bytes.
    return QByteArray(reinterpret_cast<const char *>(game.bytes.data()) + WramFileOffset, WorkRamLength);
}

QByteArray Zsnes(const StateBuffer &game, bool v143, bool thumbnail)
{
    // Starts from the game's whole buffer, so bytes outside the header and appended tails come
    // from the game, not from Filler.
    QByteArray file(reinterpret_cast<const char *>(game.bytes.data()), game.length());
    // Both header texts are 26 characters, so with the 0x1A byte and the version byte (143 or 60)
    // the header is always 28 bytes, the span ZsnesKind keeps.
    const QByteArray header = QByteArray(v143 ? "ZSNES Save State File V143" : "ZSNES Save State File V0.6")
                              + '\x1A' + char(v143 ? 143 : 60);
    file.replace(0, header.size(), header);
    // V143 appends 220 + 8192 = 8412 random bytes (seed 143). The thumbnail appends 64 x 56 x 2 =
    // 7168 more (seed 56), after those when both apply. These tails are random even for
    // zero-filled kinds, which ZsnesKind then zeroes.
    if (v143)
        file += Filler(220 + 8192, 143, false);
    if (thumbnail)
        file += Filler(64 * 56 * 2, 56, false);
    return file;
}

QByteArray Snes9xStream(const QByteArray &workRam, const QByteArray &signature, bool zeroFilled)
{
    // The RAM block header below states 131072, so work RAM of any other size would make the
    // stream disagree with itself.
    if (workRam.size() != WorkRamLength)
        throw std::invalid_argument("work RAM of the wrong length");
    QByteArray stream = signature + '\n';
    // Seeds run 10, 11 and on over the non-RAM blocks only, because the conditional evaluates
    // Filler, and its ++seed, only for them.
    std::uint32_t seed = 9;
    for (const Block &block : BlocksOf(signature)) {
        // Each block header is the name, a colon, a six-digit zero-padded length and a colon, e.g.
        // "NAM:000065:" or "RAM:131072:". The data follows with no separator.
        stream += QByteArray(block.name) + ':' + QByteArray::number(block.length).rightJustified(6, '0') + ':';
        stream += QByteArray(block.name) == "RAM" ? workRam : Filler(block.length, ++seed, zeroFilled);
    }
    return stream;
}

QByteArray BsnesMercuryState(const QByteArray &workRam, const QByteArray &profile, bool zeroFilled)
{
    if (workRam.size() != WorkRamLength)
        throw std::invalid_argument("work RAM of the wrong length");
    // Accuracy is 297876 bytes and Balanced 384040. Any other profile name gets 329133, the
    // Performance length.
    const qsizetype length = profile == "Accuracy" ? 297876 : profile == "Balanced" ? 384040 : 329133;
    QByteArray state = Filler(length, 27, zeroFilled);
    // The pattern is repeated to 70 characters and cut to 64 to fill the hash field.
    const QByteArray romHash = QByteArray("2b1e0f3c9d").repeated(7).left(64);
    // Bytes 0-7 hold the magic and version, 8-71 the hash, 72-583 zeros and 584-599 the NUL-padded
    // profile. These writes replace Filler bytes, so the fixed fields do not depend on zeroFilled.
    state.replace(0, 72, QByteArray("BST1\x1B\0\0\0", 8) + romHash);
    state.replace(72, 512, QByteArray(512, '\0'));
    state.replace(584, 16, profile.leftJustified(16, '\0'));
    // Work RAM spans bytes 19107 to 150178, inside even the shortest 297876-byte profile.
    state.replace(19107, WorkRamLength, workRam);
    return state;
}

QByteArray Rastate(const QByteArray &coreState, bool zeroFilled)
{
    // After the 8-byte magic and the 24-byte RPLY block, the MEM block's 8-byte header ends at
    // byte 40. A BsnesMercuryState inside therefore starts at 40 and has its work RAM at 40 +
    // 19107 = 19147.
    return QByteArray("RASTATE\x01", 8) + Padded("RPLY", Filler(13, 1, zeroFilled)) + Padded("MEM ", coreState)
           + Padded("ACHV", Filler(21, 2, zeroFilled)) + Padded("END ", {});
}

QByteArray Mesen2(const QByteArray &workRam, quint32 emulatorVersion, quint32 format, bool compressed, bool zeroFilled)
{
    constexpr quint32 FrameWidth = 256;
    constexpr quint32 FrameHeight = 239;
    // The picture is 256 x 239 pixels at 2 bytes each, 122368 bytes before it is zlib-compressed
    // at level 6.
    constexpr quint32 FrameLength = FrameWidth * FrameHeight * 2;
    const QByteArray romName = "Secret of Mana (USA).sfc";
    const QByteArray picture = Zlib(Filler(FrameLength, 239, zeroFilled), 6);

    // The version and format are 32-bit little-endian, which puts the format at byte 7, where
    // Mesen2DataOffset reads it. Format 3 adds 40 '0' characters after them.
    QByteArray file = "MSS" + LittleEndian32(emulatorVersion) + LittleEndian32(format);
    if (format == 3)
        file += QByteArray(40, '0');
    // Six 32-bit fields follow: 0, the raw picture length, width, height, 100 and the compressed
    // size. The last of them sits at byte 31 in format 4 and 71 in format 3, and the picture comes
    // right after it.
    file += LittleEndian32(0) + LittleEndian32(FrameLength) + LittleEndian32(FrameWidth) + LittleEndian32(FrameHeight)
            + LittleEndian32(100) + LittleEndian32(static_cast<quint32>(picture.size())) + picture;
    // The ROM name is a 32-bit length then the text, with no terminator.
    file += LittleEndian32(static_cast<quint32>(romName.size())) + romName;

    QByteArray data;
    std::uint32_t seed = 2;
    // Each entry is its key, a NUL, the value's 32-bit length, then the value. Seeds run from 3
    // upward, and work RAM takes no seed. Work RAM is written at whatever length it has, since
    // this function does not check it.
    for (const Block &entry : Mesen2Entries) {
        const bool isWorkRam = QByteArray(entry.name) == "memoryManager.workRam";
        const QByteArray value = isWorkRam ? workRam : Filler(entry.length, ++seed, zeroFilled);
        data += QByteArray(entry.name) + '\0' + LittleEndian32(static_cast<quint32>(value.size())) + value;
    }
    // A flag byte follows the header: 0 for plain data, 1 for compressed. Compressed data is the
    // uncompressed size, the compressed size and a level-1 zlib stream that ends the file, the
    // layout Mesen2Data requires.
    if (!compressed)
        return file + '\0' + data;
    const QByteArray stream = Zlib(data, 1);
    return file + '\1' + LittleEndian32(static_cast<quint32>(data.size()))
           + LittleEndian32(static_cast<quint32>(stream.size())) + stream;
}

QByteArray Ares(const QByteArray &workRam, qsizetype cartridgeRam, bool zeroFilled)
{
    if (workRam.size() != WorkRamLength)
        throw std::invalid_argument("work RAM of the wrong length");
    // The parts before work RAM total 8 + 13 + 512 + 20 + cartridgeRam + 98 = 651 + cartridgeRam,
    // and 131072 + 134225 bytes follow. That makes 265948 bytes with no cartridge RAM and 274140
    // with 8192.
    constexpr qsizetype DescriptionLength = 512;
    constexpr qsizetype RandomLength = 20;
    constexpr qsizetype CpuLength = 98;
    constexpr qsizetype RestLength = 134225;
    // "BST1", byte 0x01 and "125" form the 8-byte magic; WorkRamOffset matches its first 5 bytes.
    // The 13 and 512 zero bytes after it stay zero regardless of zeroFilled.
    return QByteArray("BST1\x01" "125", 8) + QByteArray(13, '\0') + QByteArray(DescriptionLength, '\0')
           + Filler(RandomLength, 126, zeroFilled) + Filler(cartridgeRam, 127, zeroFilled)
           + Filler(CpuLength, 128, zeroFilled) + workRam + Filler(RestLength, 129, zeroFilled);
}

QByteArray Mednafen(const QByteArray &workRam, const QByteArray &module, bool preview, bool zeroFilled)
{
    // With no preview, width and height are 0 and the preview is empty. With one, it is 256 x 224
    // x 3 = 172032 bytes.
    const quint32 width = preview ? 256 : 0;
    const quint32 height = preview ? 224 : 0;
    QByteArray sections;
    // Seeds start at 30. Filler consumes a seed even for the length-0 work RAM slot, whose result
    // is then replaced, and the snes OmniCat tail takes one more.
    std::uint32_t seed = 29;
    for (const Section &section : MednafenSections(module)) {
        QByteArray variables;
        for (const Block &variable : section.variables) {
            QByteArray value = Filler(variable.length, ++seed, zeroFilled);
            if (variable.length == 0) {
                value = workRam;
                if (module == "snes") {
                    // The OmniCat header is 8 bytes of magic and version, the 4-byte CRC and 512
                    // zeros: 524 bytes. With 131072-byte work RAM, the random tail is 307243 - 524
                    // - 131072 = 175647 bytes.
                    const QByteArray header = QByteArray("BST1\x04\0\0\0", 8) + LittleEndian32(0x88EE614B)
                                              + QByteArray(512, '\0');
                    value = header + workRam
                            + Filler(OmniCatLength - header.size() - workRam.size(), ++seed, zeroFilled);
                }
            }
            // A variable is a one-byte name length, the name, a 32-bit value length and the value.
            // So "WRAM" appears as byte 4 then "WRAM", and "OmniCat" as byte 7 then "OmniCat".
            variables += char(qstrlen(variable.name)) + QByteArray(variable.name)
                         + LittleEndian32(static_cast<quint32>(value.size())) + value;
        }
        // Each section is its name NUL-padded to 32 bytes, the 32-bit length of its variables,
        // then the variables.
        sections += QByteArray(section.name).leftJustified(32, '\0')
                    + LittleEndian32(static_cast<quint32>(variables.size())) + variables;
    }
    const QByteArray previewBytes = Filler(qsizetype{width} * height * 3, 224, zeroFilled);
    // The 32-byte header is counted (8 magic, 8, 4, 4 length, 4 width, 4 height), so the stored
    // length equals the size of the whole plain file.
    const auto length = static_cast<quint32>(32 + previewBytes.size() + sections.size());
    return "MDFNSVST" + LittleEndian64(0x6B202494) + LittleEndian32(0x00102900) + LittleEndian32(length)
           + LittleEndian32(width) + LittleEndian32(height) + previewBytes + sections;
}

QByteArray Gzip(const QByteArray &bytes)
{
    // A windowBits of 16 + MAX_WBITS makes zlib write a gzip header and trailer instead of the
    // zlib wrapper; level 6, memory level 8.
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib");
    // deflateBound sizes the buffer for the whole result, so a single deflate with Z_FINISH must
    // reach Z_STREAM_END; anything else throws.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("zlib");
    // total_out is the gzip file's size, taken before the stream's state is freed.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray Rzip(const QByteArray &bytes, quint32 chunkSize, int level)
{
    // The 20-byte header is the 8-byte magic, the chunk size, and the total uncompressed size as
    // 64 bits. Empty input gives only this header.
    QByteArray file = QByteArray("#RZIPv\x01#", 8) + LittleEndian32(chunkSize)
                      + LittleEndian64(static_cast<quint64>(bytes.size()));
    // The input is cut into chunkSize pieces, the last possibly shorter: 300000 bytes at 131072
    // give 131072, 131072 and 37856. Each piece is zlib-compressed on its own and stored after its
    // 32-bit compressed length.
    for (qsizetype at = 0; at < bytes.size(); at += chunkSize) {
        const QByteArray piece = bytes.mid(at, chunkSize);
        QByteArray chunk(static_cast<qsizetype>(compressBound(static_cast<uLong>(piece.size()))), '\0');
        uLongf length = static_cast<uLongf>(chunk.size());
        if (compress2(reinterpret_cast<Bytef *>(chunk.data()), &length,
                      reinterpret_cast<const Bytef *>(piece.data()), static_cast<uLong>(piece.size()), level)
            != Z_OK)
            throw std::runtime_error("zlib");
        file += LittleEndian32(static_cast<quint32>(length)) + chunk.left(static_cast<qsizetype>(length));
    }
    return file;
}

QByteArray Gunzip(const QByteArray &file)
{
    z_stream stream{};
    // The same 16 + MAX_WBITS setting makes inflate expect gzip framing. A failed init returns
    // empty.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    QByteArray piece(65536, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.data()));
    stream.avail_in = static_cast<uInt>(file.size());
    int status = Z_OK;
    // Inflates in 64 KiB steps, keeping what each step produced, until inflate stops returning
    // Z_OK. Only Z_STREAM_END counts as success, so truncated or corrupt input gives an empty
    // result. Bytes after the stream's end are not read.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(piece.data());
        stream.avail_out = static_cast<uInt>(piece.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out += piece.left(piece.size() - static_cast<qsizetype>(stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray Unrzip(const QByteArray &file)
{
    // Below 20 bytes, the chunk size and total cannot be read.
    if (!file.startsWith(QByteArray("#RZIPv\x01#", 8)) || file.size() < 20)
        return {};
    const auto chunkSize = static_cast<qsizetype>(LittleEndianAt(file, 8, 4));
    const quint64 total = LittleEndianAt(file, 12, 8);
    QByteArray out;
    qsizetype at = 20;
    // Stops once the total is reached or no 4-byte length fits. A chunk that inflates to more than
    // chunkSize fails uncompress. The result counts only if its size equals the stated total, so
    // missing chunks give empty.
    while (static_cast<quint64>(out.size()) < total && at + 4 <= file.size()) {
        const auto length = static_cast<qsizetype>(LittleEndianAt(file, at, 4));
        QByteArray chunk(chunkSize, '\0');
        auto inflated = static_cast<uLongf>(chunkSize);
        if (uncompress(reinterpret_cast<Bytef *>(chunk.data()), &inflated,
                       reinterpret_cast<const Bytef *>(file.constData() + at + 4), static_cast<uLong>(length))
            != Z_OK)
            return {};
        out += chunk.left(static_cast<qsizetype>(inflated));
        at += 4 + length;
    }
    return static_cast<quint64>(out.size()) == total ? out : QByteArray();
}

QByteArray Decompressed(const QByteArray &file)
{
    // Chooses by magic: gzip's 1F 8B, the RZIP prefix, or "MSS". Any other file is returned
    // unchanged.
    if (file.startsWith("\x1F\x8B"))
        return Gunzip(file);
    if (file.startsWith("#RZIPv"))
        return Unrzip(file);
    if (file.startsWith("MSS")) {
        const qsizetype dataAt = Mesen2DataOffset(file);
        // The byte before the data is the flag. Anything but 1 means the data is already plain,
        // and a header that cannot be read also leaves the file unchanged.
        if (dataAt < 0 || file.at(dataAt - 1) != '\1')
            return file;
        const QByteArray data = Mesen2Data(file, dataAt);
        // Dropping the two size fields gives the plain layout, so Mesen2DataOffset and Mesen2Keys
        // read both forms alike.
        return data.isEmpty() ? QByteArray() : file.left(dataAt) + data;
    }
    return file;
}

qsizetype Mesen2DataOffset(const QByteArray &file)
{
    const auto number = [&file](qsizetype at) { return static_cast<qsizetype>(LittleEndianAt(file, at, 4)); };
    if (file.size() < 15)
        return -1;
    // Format 3's 40 extra bytes are skipped when byte 7 holds 3. Skipping 4 and then 16 more bytes
    // lands on the picture's compressed size: byte 31 in format 4, 71 in format 3.
    qsizetype at = 11 + (number(7) == 3 ? 40 : 0) + 4 + 16;
    for (int field = 0; field < 2; ++field) {  // the picture, the ROM's name
        if (file.size() < at + 4)
            return -1;
        // Each field is a 32-bit length then that many bytes. After the picture and the ROM name,
        // at is the flag byte, and the data starts one past it. Returns -1 when a length runs past
        // the file.
        at += 4 + number(at);
    }
    return at < file.size() ? at + 1 : -1;
}

QByteArrayList Mesen2Keys(const QByteArray &decompressed)
{
    QByteArrayList keys;
    qsizetype at = Mesen2DataOffset(decompressed);
    // Walks the entries from the data start. The key runs to the next NUL, a 32-bit value length
    // follows, and the next entry starts at end + 5 + length. A missing NUL, or one too near the
    // end, throws; a length reaching past the end ends the walk. Compressed data would be misread,
    // so pass the plain form.
    while (at >= 0 && at < decompressed.size()) {
        const qsizetype end = decompressed.indexOf('\0', at);
        if (end < 0 || end + 5 > decompressed.size())
            throw std::invalid_argument("a Mesen 2 entry cut short");
        keys << decompressed.mid(at, end - at);
        at = end + 5 + static_cast<qsizetype>(LittleEndianAt(decompressed, end + 1, 4));
    }
    return keys;
}

qsizetype WorkRamOffset(const QByteArray &decompressed)
{
    // This test comes first because a snes OmniCat also contains "BST1". A "WRAM" name with its
    // length byte means the multi-section module: skip its 5 bytes and the 4-byte length.
    // Otherwise work RAM is 524 bytes into OmniCat's value, past the 8-byte name field and 4-byte
    // length.
    if (decompressed.startsWith("MDFNSVST")) {
        const qsizetype faust = decompressed.indexOf("\x04WRAM");
        if (faust >= 0)
            return faust + 5 + 4;
        return decompressed.indexOf("\x07OmniCat") + 8 + 4 + 524;
    }
    // Recovers the cartridge RAM from the file size: 265948 bytes give 651, and 274140 give 8843.
    if (decompressed.startsWith(QByteArray("BST1\x01", 5)))
        return 651 + decompressed.size() - 265948;
    if (decompressed.startsWith("MSS")) {
        const QByteArray key = QByteArray("memoryManager.workRam") + '\0';
        // Skips the key, its NUL and the 4-byte value length.
        return decompressed.indexOf(key) + key.size() + 4;
    }
    // The magic is searched anywhere, so it is found at 0 in a bare core state and at 40 inside
    // RASTATE, giving 19107 or 19147.
    const qsizetype bsnes = decompressed.indexOf(QByteArray("BST1\x1B\0\0\0", 8));
    if (bsnes >= 0)
        return bsnes + 19107;
    // The "RAM:131072:" header Snes9xStream writes is 11 characters. With none found, the fixed
    // WramFileOffset of the Zsnes layout applies.
    const qsizetype block = decompressed.indexOf("RAM:131072:");
    return block < 0 ? WramFileOffset : block + 11;
}

const std::vector<Kind> &Kinds()
{
    // Built once, on first call, and returned by reference. Each row's make turns a game into file
    // bytes, with zeroFilled choosing the zero-padded variant. Rows sharing a description differ
    // only in a thumbnail, chunk size or preview. Rzip rows without arguments use 131072-byte
    // chunks at level 6.
    static const std::vector<Kind> kinds{
        {"ZSNES 1.42", StateFamily::Zsnes, "ZSNES V0.6",
         [](const StateBuffer &game, bool zero) { return ZsnesKind(game, zero, false, false); }},
        {"ZSNES 1.42, thumbnail", StateFamily::Zsnes, "ZSNES V0.6",
         [](const StateBuffer &game, bool zero) { return ZsnesKind(game, zero, false, true); }},
        {"ZSNES 1.51", StateFamily::Zsnes, "ZSNES V143",
         [](const StateBuffer &game, bool zero) { return ZsnesKind(game, zero, true, false); }},
        {"ZSNES 1.51, thumbnail", StateFamily::Zsnes, "ZSNES V143",
         [](const StateBuffer &game, bool zero) { return ZsnesKind(game, zero, true, true); }},
        {"snes9x 0011", StateFamily::Snes9x, "snes9x 0011",
         [](const StateBuffer &game, bool zero) { return Snes9xStream(WorkRamOf(game, zero), "#!s9xsnp:0011", zero); }},
        {"snes9x 0012, gzip", StateFamily::Snes9x, "snes9x 0012, gzip",
         [](const StateBuffer &game, bool zero) { return Gzip(Snes9xStream(WorkRamOf(game, zero), "#!s9xsnp:0012", zero)); }},
        {"snes9x 0001, gzip", StateFamily::Snes9x, "snes9x 0001, gzip",
         [](const StateBuffer &game, bool zero) { return Gzip(Snes9xStream(WorkRamOf(game, zero), "#!snes9x:0001", zero)); }},
        {"RetroArch, rzip, RASTATE", StateFamily::RetroArch, "RetroArch snes9x 0011, rzip, RASTATE",
         [](const StateBuffer &game, bool zero) {
             return Rzip(Rastate(Snes9xStream(WorkRamOf(game, zero), "#!s9xsnp:0011", zero), zero));
         }},
        {"RetroArch, rzip in 64 KiB chunks, RASTATE", StateFamily::RetroArch, "RetroArch snes9x 0011, rzip, RASTATE",
         [](const StateBuffer &game, bool zero) {
             // 65536 halves the default chunk size, so the same state is split into twice as many
             // chunks, the last possibly shorter.
             return Rzip(Rastate(Snes9xStream(WorkRamOf(game, zero), "#!s9xsnp:0011", zero), zero), 65536);
         }},
        {"RetroArch, RASTATE", StateFamily::RetroArch, "RetroArch snes9x 0011, RASTATE",
         [](const StateBuffer &game, bool zero) {
             return Rastate(Snes9xStream(WorkRamOf(game, zero), "#!s9xsnp:0011", zero), zero);
         }},
        {"RetroArch, rzip", StateFamily::RetroArch, "RetroArch snes9x 0012, rzip",
         [](const StateBuffer &game, bool zero) { return Rzip(Snes9xStream(WorkRamOf(game, zero), "#!s9xsnp:0012", zero)); }},
        {"RetroArch bsnes-mercury Balanced, rzip, RASTATE", StateFamily::RetroArch,
         "RetroArch bsnes-mercury Balanced 27, rzip, RASTATE",
         [](const StateBuffer &game, bool zero) {
             return Rzip(Rastate(BsnesMercuryState(WorkRamOf(game, zero), "Balanced", zero), zero));
         }},
        // The smallest core's state, so that the plain file fits the fuzz target's longest input.
        {"RetroArch bsnes-mercury Accuracy, RASTATE", StateFamily::RetroArch,
         "RetroArch bsnes-mercury Accuracy 27, RASTATE",
         [](const StateBuffer &game, bool zero) {
             return Rastate(BsnesMercuryState(WorkRamOf(game, zero), "Accuracy", zero), zero);
         }},
        {"RetroArch bsnes-mercury Performance, rzip", StateFamily::RetroArch,
         "RetroArch bsnes-mercury Performance 27, rzip",
         [](const StateBuffer &game, bool zero) {
             return Rzip(BsnesMercuryState(WorkRamOf(game, zero), "Performance", zero));
         }},
        {"Mesen 2.1.1", StateFamily::Mesen2, "Mesen 2.1.1 SNES, format 4",
         [](const StateBuffer &game, bool zero) { return Mesen2(WorkRamOf(game, zero), 0x020101, 4, true, zero); }},
        {"Mesen 2.1.1, uncompressed", StateFamily::Mesen2, "Mesen 2.1.1 SNES, format 4, uncompressed",
         [](const StateBuffer &game, bool zero) { return Mesen2(WorkRamOf(game, zero), 0x020101, 4, false, zero); }},
        {"Mesen 2.0.0, format 3", StateFamily::Mesen2, "Mesen 2.0.0 SNES, format 3",
         [](const StateBuffer &game, bool zero) { return Mesen2(WorkRamOf(game, zero), 0x020000, 3, true, zero); }},
        {"ares v126, 8 KiB cartridge RAM", StateFamily::Ares, "ares v126, 8 KiB cartridge RAM",
         [](const StateBuffer &game, bool zero) { return Ares(WorkRamOf(game, zero), 8192, zero); }},
        {"ares v126, no cartridge RAM", StateFamily::Ares, "ares v126, no cartridge RAM",
         [](const StateBuffer &game, bool zero) { return Ares(WorkRamOf(game, zero), 0, zero); }},
        {"Mednafen 1.29 snes, gzip", StateFamily::Mednafen, "Mednafen 1.29 snes, gzip",
         [](const StateBuffer &game, bool zero) { return Gzip(Mednafen(WorkRamOf(game, zero), "snes", true, zero)); }},
        {"Mednafen 1.29 snes, automatic state, gzip", StateFamily::Mednafen, "Mednafen 1.29 snes, gzip",
         [](const StateBuffer &game, bool zero) { return Gzip(Mednafen(WorkRamOf(game, zero), "snes", false, zero)); }},
        {"Mednafen 1.29 snes_faust, gzip", StateFamily::Mednafen, "Mednafen 1.29 snes_faust, gzip",
         [](const StateBuffer &game, bool zero) {
             return Gzip(Mednafen(WorkRamOf(game, zero), "snes_faust", true, zero));
         }},
        {"Mednafen 1.29 snes_faust, automatic state", StateFamily::Mednafen, "Mednafen 1.29 snes_faust",
         [](const StateBuffer &game, bool zero) { return Mednafen(WorkRamOf(game, zero), "snes_faust", false, zero); }},
    };
    return kinds;
}

const Kind &KindNamed(const QString &name)
{
    // A linear search for an exact name; the first match is returned, and an unknown name throws
    // invalid_argument carrying that name.
    for (const Kind &kind : Kinds()) {
        if (kind.name == name)
            return kind;
    }
    throw std::invalid_argument("no kind of state file named " + name.toStdString());
}

}  // namespace StateFiles
