// Every emulator's save-state file: recognised by its content, its work RAM found, its
// layers put back exactly, and every damaged or foreign file refused with its reason.

#include "tools/StateFiles.h"

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/StateCodec.h"
#include "state/StateFile.h"
#include "tools/StateBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QDataStream>
#include <QtEndian>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Copies a file's bytes into the vector form that DecodeState takes.
std::vector<std::uint8_t> Bytes(const QByteArray &file)
{
    return {file.begin(), file.end()};
}

// Turns encoded bytes back into a QByteArray so QCOMPARE can set them beside a fixture and print
// both on a mismatch.
QByteArray AsQByteArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Decodes from memory without touching the file system; ReadSaveState is the path-based reader,
// tested in rewrittenAndWhole.
StateReading Decode(const QByteArray &file)
{
    return DecodeState(Bytes(file));
}

// Field numbers start at 1 while FieldDefs starts at 0, hence GoldField - 1; the result is a
// work-RAM address, not a file offset.
const std::int32_t GoldAddress = FieldDefs[GoldField - 1].address;

QByteArray Snes9x(const QByteArray &signature = "#!s9xsnp:0011")
{
    // Wraps the demo's work RAM in an uncompressed block stream; the signature picks the stream's
    // version, which damagedFiles_data and wholeStates_data use with 0011 and 0001.
    return StateFiles::Snes9xStream(StateFiles::WorkRam(StateBuilder::demo()), signature);
}

QByteArray Replaced(QByteArray bytes, const QByteArray &before, const QByteArray &after)
{
    // Only the first occurrence of before is replaced. A fixture that lacks it ends the whole run
    // through qFatal, so no row can pass while testing an unchanged file.
    const qsizetype at = bytes.indexOf(before);
    if (at < 0)
        qFatal("fixture lacks %s", before.constData());
    return bytes.replace(at, before.size(), after);
}

QByteArray WithLittleEndian32(QByteArray bytes, qsizetype at, quint32 value)
{
    // The array is taken by value and four bytes at at are overwritten; the caller keeps at + 4
    // within its size.
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// The four bytes at `at` as a little-endian number.
quint32 LittleEndian32At(const QByteArray &bytes, qsizetype at)
{
    QDataStream in(bytes.sliced(at, 4));
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 value = 0;
    in >> value;
    return value;
}

QByteArray LittleEndian32(quint32 value)
{
    // Four bytes, lowest first: 131072 gives 00 00 02 00.
    return WithLittleEndian32(QByteArray(4, '\0'), 0, value);
}

QByteArray MesenFile(const QString &kind)
{
    // Builds any kind registered with StateFiles from the demo state, looked up by its name.
    return StateFiles::KindNamed(kind).make(StateBuilder::demo(), false);
}

// What a refusal of another emulator's file says after naming it.
const QString WhatQuernwickReads = "; Quernwick reads ZSNES, snes9x, RetroArch (snes9x and bsnes-mercury cores), "
                                   "Mesen 2 (SNES), ares v126 and Mednafen 1.29 (snes and snes_faust) states.";

// A plain Mednafen state without a preview, of the module given.
QByteArray MednafenFile(const QByteArray &module, const QByteArray &workRam = StateFiles::WorkRam(StateBuilder::demo()))
{
    return StateFiles::Mednafen(workRam, module, false);
}

// Mednafen's parts: a variable (its name's length, the name, its size, the data) and a section
// (a 32-byte name, its length, its variables).
QByteArray MednafenVariable(const QByteArray &name, const QByteArray &data)
{
    // The name's length goes into a single char, so names up to 255 bytes fit. A 131072-byte WRAM
    // variable gives 04, then WRAM, then 00 00 02 00, then the data.
    return char(name.size()) + name + LittleEndian32(static_cast<quint32>(data.size())) + data;
}

QByteArray MednafenSection(const QByteArray &name, const QByteArray &variables)
{
    // leftJustified pads a shorter name with NULs to 32 bytes and leaves a longer one whole; the
    // length field counts the variables only, not the name.
    return name.leftJustified(32, '\0') + LittleEndian32(static_cast<quint32>(variables.size())) + variables;
}

// A plain Mednafen state whose header gives the length it has.
QByteArray WithOwnLength(const QByteArray &mednafen)
{
    // Offset 20 holds the state's total length; rows that append sections rewrite it so the reader
    // passes its length check and reaches the part under test.
    return WithLittleEndian32(mednafen, 20, static_cast<quint32>(mednafen.size()));
}

QByteArray CoreFixture(const QString &name)
{
    // The macro expands to a directory string; a missing fixture ends the run through qFatal
    // instead of failing a single row.
    QFile file(QStringLiteral(QUERNWICK_CORE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Mesen 2.1.1's own state of a ROM that fills work RAM with a pattern (fixtures/README.md).
QByteArray RealMesen2State()
{
    // The same pattern of reading as CoreFixture, for the one file readsARealMesen2State and
    // editOfARealMesen2StateChangesOnlyWorkRam take apart.
    QFile file(QUERNWICK_CORE_FIXTURES "/mesen2-hirom-sram8.mss");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// States the real bsnes-mercury cores wrote (see fixtures/bsnes-mercury/README.md): rzip in
// 128 KiB chunks around a RASTATE container whose MEM block, at 16, holds the core's state.
QByteArray RealState(const QString &profile)
{
    // Callers pass the profile in lower case, as realBsnesMercuryStates_data does with toLower,
    // since the files are named that way.
    QFile file(QStringLiteral(QUERNWICK_BSNES_FIXTURES "/") + profile + ".state");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// In the real state: the flag byte after header, picture and ROM name, the sizes after it, and
// work RAM at byte 580 of the data.
constexpr qsizetype RealFlagAt = 214;
// Length of the decompressed data; readsARealMesen2State adds RealFlagAt + 1 to it to get the
// length of the whole decoded state.
constexpr qsizetype RealDataLength = 324245;
// 214 + 1 + 580 = 795, work RAM's offset within the decoded state, with header and flag byte
// counted.
constexpr qsizetype RealWorkRamAt = RealFlagAt + 1 + 580;

// The MEM block's data starts at byte 16, and its length sits in the four bytes just before it, at
// 12.
constexpr qsizetype MemBlockAt = 16;

QByteArray CoreStateOf(const QByteArray &rastate)
{
    // Takes exactly the MEM block's data, dropping the container's header and every block after
    // MEM.
    return rastate.mid(MemBlockAt, LittleEndian32At(rastate, MemBlockAt - 4));
}

// What the fixtures' ROM leaves in work RAM: at 7E:hhll the byte hh, at 7F:hhll hh XOR FF.
std::uint8_t PatternAt(std::int32_t address)
{
    // The shift keeps bits 8 and up and the cast drops the bank bit: 0x1BEEF gives page 0xBE, and
    // as it lies in the upper bank the byte is 0xBE XOR 0xFF = 0x41.
    const auto page = static_cast<std::uint8_t>(address >> 8);
    return address < 0x10000 ? page : static_cast<std::uint8_t>(page ^ 0xFF);
}

// The chunks of an rzip file, each with its length field.
QList<QByteArray> RzipChunks(const QByteArray &file)
{
    QList<QByteArray> chunks;
    // Chunks begin after the 20-byte header, and each length taken includes its own four bytes so
    // whole chunks compare; the loop stops once fewer than four bytes remain.
    for (qsizetype at = 20; at + 4 <= file.size();) {
        const qsizetype length = 4 + LittleEndian32At(file, at);
        chunks << file.mid(at, length);
        at += length;
    }
    return chunks;
}

}  // namespace

class TestStateFormats : public QObject {
    Q_OBJECT

private slots:
    void recognisesEveryKind_data();
    void recognisesEveryKind();
    void workRamEndsWithTheRamBlock();
    void realBsnesMercuryStates_data();
    void realBsnesMercuryStates();
    void savingRecompressesOnlyChangedChunks_data();
    void savingRecompressesOnlyChangedChunks();
    void savingPutsTheLayersBack_data();
    void savingPutsTheLayersBack();
    void unknownContentIsReadAsZsnes();
    void damagedFiles_data();
    void damagedFiles();
    void otherEmulatorsStates_data();
    void otherEmulatorsStates();
    void sameKindOfState_data();
    void sameKindOfState();
    void sameKindOfRealStates_data();
    void sameKindOfRealStates();
    void wholeStates_data();
    void wholeStates();
    void rewrittenAndWhole();
    void readsARealMesen2State();
    void editOfARealMesen2StateChangesOnlyWorkRam();
};

void TestStateFormats::recognisesEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    // One row per kind StateFiles::Kinds lists, named after it, so a newly listed kind is tested
    // without a new row.
    for (const StateFiles::Kind &kind : StateFiles::Kinds())
        QTest::newRow(qPrintable(kind.name)) << kind.name;
}

void TestStateFormats::recognisesEveryKind()
{
    QFETCH(QString, kind);
    const StateFiles::Kind &files = StateFiles::KindNamed(kind);
    const StateBuffer demo = StateBuilder::demo();

    // reading.family is set apart from the format's own family, and otherEmulatorsStates shows it
    // empty when a file is refused, so both families are checked.
    const StateReading reading = Decode(files.make(demo, false));
    QVERIFY2(reading.state, qPrintable(reading.problem.message));
    const StateBuffer &state = *reading.state;
    QCOMPARE(state.format.describe(), files.description);
    QCOMPARE(state.format.family, files.family);
    QCOMPARE(reading.family, files.family);

    const QByteArray workRam = StateFiles::WorkRam(demo);
    // Checks the first and last of the 131072 work-RAM bytes, one byte between them and gold's
    // address against the raw work RAM the file was made from.
    for (const std::int32_t address : {0, 0x7E2F, GoldAddress, 0x1FFFF})
        QCOMPARE(ReadByteAt(state, address), static_cast<std::uint8_t>(workRam[address]));
    // Reading the demo's 123456 back as text shows the field decoded through its definition, not
    // only its bytes found.
    QCOMPARE(GetFieldText(state, GoldField), "123456");
    for (int c = 0; c < CharacterCount; ++c)
        QVERIFY(IsCharacterPresent(state, c));
}

// Past the RAM block lie other blocks of the stream: they are no work RAM.
void TestStateFormats::workRamEndsWithTheRamBlock()
{
    // The uncompressed stream at its default signature; state.bytes holds the decoded stream, with
    // work RAM at wram.offset.
    StateBuffer state = *Decode(Snes9x()).state;
    const std::vector<std::uint8_t> before = state.bytes;
    // At least one of the last two bytes is nonzero, so the long read across the end returning 0
    // shows the read was refused, not that the data was zero.
    QVERIFY(ReadByteAt(state, 0x1FFFF) != 0 || ReadByteAt(state, 0x1FFFE) != 0);
    QCOMPARE(ReadByteAt(state, 0x20000), 0u);
    QCOMPARE(ReadWordAt(state, 0x1FFFF), 0u);
    QCOMPARE(ReadLongAt(state, 0x1FFFD), 0u);
    // Writes past the end or across it must fail and leave every byte as it was.
    QVERIFY(!WriteByteAt(state, 0x20000, 1));
    QVERIFY(!WriteWordAt(state, 0x1FFFF, 1));
    QVERIFY(WriteByteAt(state, 0x1FFFF, 1));
    // The first byte that differs from before is work RAM's last, so the refused writes changed
    // nothing and the one accepted write landed at wram.offset + 0x1FFFF.
    QCOMPARE(std::mismatch(before.begin(), before.end(), state.bytes.begin()).first - before.begin(),
             state.wram.offset + 0x1FFFF);
}

void TestStateFormats::realBsnesMercuryStates_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<std::int32_t>("workRamAt");

    // Each profile gives four rows: the file as saved, its RASTATE without rzip, the bare core
    // state in rzip, and the bare core state.
    for (const QString profile : {"Accuracy", "Balanced", "Performance"}) {
        const QByteArray saved = RealState(profile.toLower());
        const QByteArray rastate = StateFiles::Unrzip(saved);
        const QByteArray core = CoreStateOf(rastate);
        const QString named = "RetroArch bsnes-mercury " + profile + " 27";
        // Work RAM lies at 19107 in the core state and 16 bytes further inside RASTATE, whose MEM
        // data starts at 16; rzip adds nothing, as offsets count in the decompressed bytes.
        QTest::addRow("%s, as saved", qPrintable(profile)) << saved << named + ", rzip, RASTATE" << 19107 + 16;
        QTest::addRow("%s, RASTATE", qPrintable(profile)) << rastate << named + ", RASTATE" << 19107 + 16;
        QTest::addRow("%s, rzip", qPrintable(profile)) << StateFiles::Rzip(core) << named + ", rzip" << 19107;
        QTest::addRow("%s, plain", qPrintable(profile)) << core << named << 19107;
    }
}

// The real cores' states in every layering RetroArch reads: work RAM where it was measured,
// holding the ROM's pattern, and a state saved unchanged is the file to the byte.
void TestStateFormats::realBsnesMercuryStates()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, format);
    QFETCH(std::int32_t, workRamAt);

    const StateReading reading = Decode(file);
    QVERIFY2(reading.state, qPrintable(reading.problem.message));
    const StateBuffer &state = *reading.state;
    QCOMPARE(state.format.describe(), format);
    QCOMPARE(reading.family, StateFamily::RetroArch);
    QCOMPARE(state.wram.offset, workRamAt);
    QCOMPARE(state.wram.length, 131072);
    // Compares all 131072 bytes with PatternAt and stops at the first difference, giving its
    // address as five hex digits, rather than running a QCOMPARE per byte.
    for (std::int32_t address = 0; address < 131072; ++address) {
        if (ReadByteAt(state, address) != PatternAt(address))
            QFAIL(qPrintable(QString("work RAM differs at %1").arg(address, 5, 16, QChar('0'))));
    }
    // A read one byte past work RAM yields 0, so the recorded length must be exact.
    QCOMPARE(ReadByteAt(state, 131072), 0u);
    QVERIFY(IsWholeState(state));
    // Decoding and encoding with no edit must give the file back to the byte, in each of the four
    // layerings.
    QCOMPARE(AsQByteArray(EncodeState(state)), file);
}

void TestStateFormats::savingRecompressesOnlyChangedChunks_data()
{
    QTest::addColumn<std::int32_t>("address");
    QTest::addColumn<QList<int>>("changed");

    // Balanced's state is 384064 bytes in three chunks; work RAM runs from 19123 to 150195.
    QTest::newRow("first byte") << 0 << QList<int>{0};
    // Each row writes address and the byte after it and lists the 128 KiB chunks those land in:
    // address 0 hits offsets 19123 and 19124, both in chunk 0; at 0x1FFFF the second write falls
    // on the same byte, offset 150194, in chunk 1.
    QTest::newRow("last byte") << 0x1FFFF << QList<int>{1};
    // 131072 - 19123 - 1 = 111948 puts the writes at offsets 131071 and 131072, the last byte of
    // chunk 0 and the first of chunk 1.
    QTest::newRow("across two chunks") << 131072 - 19123 - 1 << QList<int>{0, 1};
}

// A save keeps every chunk whose content did not change, and the file's header, to the byte.
// The chunks are stored uncompressed, as no deflate at any level writes them again.
void TestStateFormats::savingRecompressesOnlyChangedChunks()
{
    QFETCH(std::int32_t, address);
    QFETCH(QList<int>, changed);

    // Re-packs the Balanced state in 131072-byte chunks so the chunk edges match the offsets the
    // rows were worked out for.
    const QByteArray file = StateFiles::Rzip(StateFiles::Unrzip(RealState("balanced")), 131072, 0);
    StateBuffer state = *Decode(file).state;
    // Clamped to work RAM: at the last address both writes hit the same byte, and 0xA5, written
    // second, stays.
    const std::int32_t last = std::min(address + 1, 0x1FFFF);
    QVERIFY(WriteByteAt(state, address, 0x5A));
    QVERIFY(WriteByteAt(state, last, 0xA5));
    const QByteArray saved = AsQByteArray(EncodeState(state));

    // The 20-byte rzip header, sizes included, is unchanged, as an edit never changes the state's
    // length.
    QCOMPARE(saved.left(20), file.left(20));
    const QList<QByteArray> before = RzipChunks(file);
    const QList<QByteArray> after = RzipChunks(saved);
    QCOMPARE(after.size(), 3);
    // Chunk i must differ exactly when the row lists it; the other chunks are copied from the file
    // as they were.
    for (int chunk = 0; chunk < 3; ++chunk)
        QCOMPARE(after[chunk] != before[chunk], changed.contains(chunk));
    // The expected content is the unrzipped state with both bytes set at 19123 + address, 19123
    // being work RAM's offset in it.
    QByteArray expected = StateFiles::Unrzip(file);
    expected[19123 + address] = '\x5A';
    expected[19123 + last] = '\xA5';
    QCOMPARE(StateFiles::Unrzip(saved), expected);
}

void TestStateFormats::savingPutsTheLayersBack_data()
{
    // The same rows as recognisesEveryKind, one per listed kind.
    recognisesEveryKind_data();
}

// The file a save writes holds, once decompressed, exactly what was read but for the edit,
// and saving twice writes the same bytes. The fixtures are compressed as the emulators do,
// at zlib's default level, so an unchanged state comes back the same to the byte.
void TestStateFormats::savingPutsTheLayersBack()
{
    QFETCH(QString, kind);
    const QByteArray file = StateFiles::KindNamed(kind).make(StateBuilder::demo(), false);
    StateBuffer state = *Decode(file).state;
    // An unedited state encodes back to the file itself, its compression included.
    QCOMPARE(AsQByteArray(EncodeState(state)), file);

    // Gold goes from the demo's 123456 to 654321.
    QVERIFY(PutField(state, 654321, 0, GoldField));
    const QByteArray edited = AsQByteArray(EncodeState(state));
    // Encoding depends only on the state: encoding it a second time gives the same bytes.
    QCOMPARE(AsQByteArray(EncodeState(state)), edited);
    QByteArray expected = StateFiles::Decompressed(file);
    // 654321 is 0x09FBF1, stored lowest byte first in gold's three bytes as F1 FB 09;
    // WorkRamOffset finds work RAM within the decompressed file.
    expected.replace(StateFiles::WorkRamOffset(expected) + GoldAddress, 3, QByteArray("\xF1\xFB\x09", 3));
    QCOMPARE(StateFiles::Decompressed(edited), expected);
}

void TestStateFormats::unknownContentIsReadAsZsnes()
{
    // 5000 random bytes from seed 3 carry no header any reader knows, so they fall to the
    // headerless reading.
    const StateBuffer random = StateBuilder::randomBytes(3, 5000);
    const QByteArray file = AsQByteArray(random.bytes);
    const StateReading reading = Decode(file);
    QVERIFY(reading.state);
    QCOMPARE(reading.state->format.describe(), "no header, read as a ZSNES state");
    QCOMPARE(reading.family, StateFamily::Zsnes);
    QCOMPARE(reading.state->wram.offset, WramFileOffset);
    // Read headerless, work RAM is taken to start at WramFileOffset, so state address 4000 -
    // WramFileOffset is file byte 4000.
    QCOMPARE(ReadByteAt(*reading.state, 4000 - WramFileOffset), static_cast<std::uint8_t>(file[4000]));
    // Saving adds no header: the bytes come back unchanged.
    QCOMPARE(AsQByteArray(EncodeState(*reading.state)), file);
}

void TestStateFormats::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // Every stream row builds on one uncompressed stream of the demo; gzip and rzip wrap it, rzip
    // in 64 KiB chunks.
    const QByteArray stream = Snes9x();
    const QByteArray gzip = StateFiles::Gzip(stream);
    const QByteArray rzip = StateFiles::Rzip(stream, 65536);
    const QString snes9x = "This snes9x save state is damaged: %1.";
    const QString retroArch = "This RetroArch save state is damaged: %1.";
    const QString tooLarge = "it would decompress to more than 16 MiB";

    // Each message is its family's prefix with the reason filled in; damagedFiles compares it in
    // full.
    QTest::newRow("gzip cut short") << gzip.left(gzip.size() / 2) << snes9x.arg("its compressed data ends too early");
    // Eight bytes 1000 into the deflate data become 0xFF, and the result must be told as corrupt
    // rather than cut short.
    QTest::newRow("gzip corrupt") << Replaced(gzip, gzip.mid(1000, 8), QByteArray(8, '\xFF'))
                                  << snes9x.arg("its compressed data is corrupt");
    // The file itself is small; only the size it inflates to, one byte over 16 MiB, crosses the
    // limit.
    QTest::newRow("gzip past 16 MiB") << StateFiles::Gzip(QByteArray(16 * 1024 * 1024 + 1, 'x')) << snes9x.arg(tooLarge);
    // The rzip header takes 20 bytes, so 19 is one short.
    QTest::newRow("rzip header cut short") << rzip.left(19) << retroArch.arg("its rzip header is cut short");
    // Offset 8 holds the chunk size and offset 12 the total inflated size; the rows below
    // overwrite one or the other.
    QTest::newRow("rzip chunk size 0") << WithLittleEndian32(rzip, 8, 0)
                                       << retroArch.arg("its chunk size of 0 bytes makes no sense");
    QTest::newRow("rzip past 16 MiB") << WithLittleEndian32(rzip, 12, 16 * 1024 * 1024 + 1) << retroArch.arg(tooLarge);
    // Dropping the last 10 bytes leaves the last chunk shorter than its length field says.
    QTest::newRow("rzip chunk cut short") << rzip.left(rzip.size() - 10)
                                          << retroArch.arg("a chunk runs past the end of the file");
    // Keeps the header and the first chunk with its 4-byte length, while the total size at 12
    // still promises the whole stream.
    QTest::newRow("rzip chunk missing") << rzip.left(20 + 4 + LittleEndian32At(rzip, 20))
                                        << retroArch.arg("it ends before all its chunks");
    // The chunks were made at 65536 bytes, so with a stated chunk size of 4096 the first one
    // inflates past it.
    QTest::newRow("rzip chunk larger than the chunk size")
        << WithLittleEndian32(rzip, 8, 4096) << retroArch.arg("a chunk is corrupt or larger than the chunk size");
    // A total size of 0 is read as a file still being written, not as an empty one.
    QTest::newRow("rzip still being written") << WithLittleEndian32(rzip, 12, 0)
                                              << retroArch.arg("RetroArch has not finished writing it");
    // One byte more than the stream holds, so the chunks run out first.
    QTest::newRow("rzip longer than its chunks") << WithLittleEndian32(rzip, 12, static_cast<quint32>(stream.size() + 1))
                                                 << retroArch.arg("it ends before all its chunks");

    // Renaming the block keeps the stream's shape intact, so only the missing RAM block is
    // reported.
    QTest::newRow("no RAM block") << Replaced(stream, "RAM:", "RAX:") << snes9x.arg("it has no RAM block");
    // Block headers give their length in decimal between colons; a RAM block of 131071 must be
    // refused, not read as short work RAM.
    QTest::newRow("RAM block of the wrong size")
        << Replaced(stream, "RAM:131072:", "RAM:131071:")
        << snes9x.arg("its RAM block holds 131071 bytes instead of 131072");
    // The file ends 1000 bytes into work RAM.
    QTest::newRow("RAM block cut short") << stream.left(StateFiles::WorkRamOffset(stream) + 1000)
                                         << snes9x.arg("its RAM block is cut short");
    // 30000 bytes end inside the block VRA, and the message names that block.
    QTest::newRow("block cut short") << stream.left(30000) << snes9x.arg("block VRA runs past the end of the file");
    // A minus sign stands where the six digits were.
    QTest::newRow("block length in the long form") << Replaced(stream, "VRA:065536:", "VRA:-65536:")
                                                   << snes9x.arg("block VRA has a length Quernwick can't follow");
    // The header's second colon becomes a semicolon.
    QTest::newRow("block header without its second colon")
        << Replaced(stream, "CPU:000048:", "CPU:000048;") << snes9x.arg("block CPU has a length Quernwick can't follow");
    // The signature line alone, with no block after it.
    QTest::newRow("signature only") << QByteArray("#!s9xsnp:0011\n") << snes9x.arg("it has no RAM block");
    // Inside gzip the stream's own reason is reported, under the same prefix.
    QTest::newRow("damaged stream in gzip") << StateFiles::Gzip(stream.left(30000))
                                            << snes9x.arg("block VRA runs past the end of the file");

    // The same stream in a RASTATE container, for damage to the container itself.
    const QByteArray rastate = StateFiles::Rastate(stream);
    // 200 bytes end within the MEM block.
    QTest::newRow("RASTATE block cut short") << rastate.left(200)
                                             << retroArch.arg("its MEM block runs past the end of the file");
    QTest::newRow("RASTATE without MEM") << Replaced(rastate, "MEM ", "MEX ") << retroArch.arg("it has no MEM block");
    // A name that is no text is told by its bytes.
    QTest::newRow("RASTATE block of no name cut short")
        << Replaced(rastate, "MEM ", QByteArray("\x00\x01MZ", 4)).left(200)
        << retroArch.arg("its 0x00014D5A block runs past the end of the file");
    // Nested layers report under the outer container's prefix with the innermost reason.
    QTest::newRow("damaged stream in RASTATE") << StateFiles::Rzip(Replaced(rastate, "RAM:", "RAX:"))
                                               << retroArch.arg("it has no RAM block");

    const QString mesen2 = "This Mesen 2 save state is damaged: %1.";
    const QByteArray mesen = MesenFile("Mesen 2.1.1");
    const QByteArray plainMesen = MesenFile("Mesen 2.1.1, uncompressed");
    // Mesen2DataOffset points at two 4-byte sizes, the data's length and then its compressed
    // length, which precede the zlib data.
    const qsizetype sizesAt = StateFiles::Mesen2DataOffset(mesen);
    // The ROM name's length is held in the four bytes before the name.
    const qsizetype nameLengthAt = mesen.indexOf("Secret of Mana (USA).sfc") - 4;
    const auto dataLength = LittleEndian32At(mesen, sizesAt);
    const auto compressedLength = LittleEndian32At(mesen, sizesAt + 4);
    constexpr quint32 TenMiB = 10 * 1024 * 1024;
    QTest::newRow("Mesen 2 header cut short") << mesen.left(20) << mesen2.arg("its header is cut short");
    // Offset 31 holds the picture's size; one byte over 2 MiB is 2097153.
    QTest::newRow("Mesen 2 picture past 2 MiB")
        << WithLittleEndian32(mesen, 31, 2 * 1024 * 1024 + 1)
        << mesen2.arg("its picture claims 2097153 bytes, more than Mesen 2 reads");
    QTest::newRow("Mesen 2 picture cut short") << mesen.left(100)
                                               << mesen2.arg("its picture runs past the end of the file");
    // A name length of 0xFFFFFFFF runs past any file.
    QTest::newRow("Mesen 2 ROM name past the end") << WithLittleEndian32(mesen, nameLengthAt, 0xFFFFFFFF)
                                                   << mesen2.arg("its ROM name runs past the end of the file");
    // Cut one byte before the sizes, the header ends without them.
    QTest::newRow("Mesen 2 without data") << mesen.left(sizesAt - 1) << mesen2.arg("it ends before its state data");
    // Six of the eight size bytes are left.
    QTest::newRow("Mesen 2 sizes cut short") << mesen.left(sizesAt + 6) << mesen2.arg("its data sizes are cut short");
    // 10 MiB is 10485760; the data length and the compressed length are limited separately.
    QTest::newRow("Mesen 2 data of 10 MiB") << WithLittleEndian32(mesen, sizesAt, TenMiB)
                                            << mesen2.arg("its data claims 10485760 bytes, more than Mesen 2 reads");
    QTest::newRow("Mesen 2 compressed data of 10 MiB")
        << WithLittleEndian32(mesen, sizesAt + 4, TenMiB)
        << mesen2.arg("its compressed data claims 10485760 bytes, more than Mesen 2 reads");
    // The compressed length still counts the 10 bytes cut off.
    QTest::newRow("Mesen 2 compressed data cut short")
        << mesen.chopped(10) << mesen2.arg("its compressed data runs past the end of the file");
    // Three bytes after the compressed data, and the message gives their count.
    QTest::newRow("Mesen 2 bytes after the compressed data") << mesen + "xyz"
                                                             << mesen2.arg("3 bytes follow its compressed data");
    // The compressed length shrinks by 10 along with the file, so the lengths agree and only the
    // cut zlib stream is left to find.
    QTest::newRow("Mesen 2 zlib stream ends early")
        << WithLittleEndian32(mesen, sizesAt + 4, compressedLength - 10).chopped(10)
        << mesen2.arg("its compressed data ends too early");
    // Never inflated into 9 MiB: 100 bytes of deflate can't hold that much.
    QTest::newRow("Mesen 2 data beyond what its compressed data holds")
        << mesen.left(sizesAt) + LittleEndian32(9 * 1024 * 1024) + LittleEndian32(100) + QByteArray(100, '\0')
        << mesen2.arg("its compressed data ends too early");
    // Eight bytes 1000 into the data become 0xFF.
    QTest::newRow("Mesen 2 zlib stream corrupt") << Replaced(mesen, mesen.mid(sizesAt + 1000, 8), QByteArray(8, '\xFF'))
                                                 << mesen2.arg("its compressed data is corrupt");
    // A stated data length one more than what inflates, and below one less, each gets its own
    // message.
    QTest::newRow("Mesen 2 data shorter than stated")
        << WithLittleEndian32(mesen, sizesAt, dataLength + 1)
        << mesen2.arg(QString("its data decompresses to %1 bytes instead of the %2 it states")
                          .arg(dataLength)
                          .arg(dataLength + 1));
    QTest::newRow("Mesen 2 data longer than stated")
        << WithLittleEndian32(mesen, sizesAt, dataLength - 1)
        << mesen2.arg(QString("its data decompresses to more than the %1 bytes it states").arg(dataLength - 1));
    // In the uncompressed file the byte between the ROM name and the first key, cpu.a, is the
    // compression flag; a flag of 2 is refused.
    QTest::newRow("Mesen 2 compression flag 2")
        << Replaced(plainMesen, QByteArray(".sfc\0cpu.a", 10), QByteArray(".sfc\2cpu.a", 10))
        << mesen2.arg("its compression flag is 2");
    // Entries count from 1; a key may hold neither a space nor DEL, and the message gives the byte
    // in hex.
    QTest::newRow("Mesen 2 key with a space") << Replaced(plainMesen, "cpu.a", "cpu a")
                                              << mesen2.arg("the key of entry 1 holds the byte 0x20");
    QTest::newRow("Mesen 2 key with DEL") << Replaced(plainMesen, "cpu.d", "cpu\x7F" "d")
                                          << mesen2.arg("the key of entry 3 holds the byte 0x7f");
    // Removing cpu.a leaves its NUL terminator behind, an empty key.
    QTest::newRow("Mesen 2 entry without a key") << Replaced(plainMesen, QByteArray("cpu.a\0", 6), QByteArray("\0", 1))
                                                 << mesen2.arg("entry 1 has no key");
    // Cutting 30 bytes ends the data inside the last entry's key.
    QTest::newRow("Mesen 2 last key cut short") << plainMesen.chopped(30)
                                                << mesen2.arg("the key of entry 36 runs past the end of its data");
    // Cutting one byte leaves the last entry's key whole, so the message can name the entry.
    QTest::newRow("Mesen 2 last entry cut short")
        << plainMesen.chopped(1)
        << mesen2.arg("entry 36 (controlManager.autoReadStrobe) runs past the end of its data");
    // A second work-RAM entry laid out as the entries are: key, NUL, 4-byte size, data.
    QTest::newRow("Mesen 2 work RAM twice")
        << plainMesen + QByteArray("memoryManager.workRam\0", 22) + LittleEndian32(131072) + QByteArray(131072, '\0')
        << mesen2.arg("it holds memoryManager.workRam twice");

    // ZSNES writes no length, but a state without all of video RAM is cut short.
    const QString zsnes = "This ZSNES save state is damaged: it holds %1 bytes, and a whole %2 state at least 199699 "
                          "(%3 with sound emulation on, %4 with the thumbnail).";
    const StateBuffer demo = StateBuilder::demo();
    // The second argument picks the later version and the third adds a thumbnail, as
    // wholeStates_data's rows show.
    const QByteArray v06 = StateFiles::Zsnes(demo, false, false);
    const QByteArray v143 = StateFiles::Zsnes(demo, true, false);
    // 28 bytes, the header alone; each message gives the file's length and the three sizes for its
    // version.
    QTest::newRow("ZSNES 1.42 header only") << v06.left(28) << zsnes.arg(28).arg("V0.6").arg(266879).arg(274047);
    // One byte below 199699, the smallest whole V0.6 state the message gives.
    QTest::newRow("ZSNES 1.42 a byte short of sound off")
        << v06.left(199698) << zsnes.arg(199698).arg("V0.6").arg(266879).arg(274047);
    // 137645 bytes, the same cut that rewrittenAndWhole uses.
    QTest::newRow("ZSNES 1.51 cut in half") << v143.left(137645)
                                            << zsnes.arg(137645).arg("V143").arg(275291).arg(282459);

    const QString mednafen = "This Mednafen save state is damaged: %1.";
    const QByteArray faust = MednafenFile("snes_faust");
    const QByteArray faustSlot = MesenFile("Mednafen 1.29 snes_faust, gzip");
    // The SNES section's 32-byte name starts with SNES and NULs, and its length sits 32 bytes
    // further on.
    const qsizetype snesSectionAt = faust.indexOf(QByteArray("SNES\0\0\0\0", 8));
    QByteArray badChecksum = faustSlot;
    // A gzip file ends with a CRC-32 and then the length, four bytes each, so size - 8 is the
    // checksum's first byte; flipping its low bit leaves the data intact and only the check fails.
    badChecksum[badChecksum.size() - 8] = static_cast<char>(badChecksum[badChecksum.size() - 8] ^ 1);
    QTest::newRow("Mednafen header cut short") << faust.left(31) << mednafen.arg("its header is cut short");
    // Offset 20 still holds the full length, one byte more than the file now has.
    QTest::newRow("Mednafen a byte short")
        << faust.chopped(1)
        << mednafen.arg(QString("its header gives its length as %1 bytes, not the %2 it has")
                            .arg(faust.size())
                            .arg(faust.size() - 1));
    QTest::newRow("Mednafen gzip cut short") << faustSlot.left(faustSlot.size() / 2)
                                             << mednafen.arg("its compressed data ends too early");
    QTest::newRow("Mednafen gzip checksum wrong") << badChecksum << mednafen.arg("its compressed data is corrupt");
    // Offsets 24 and 28 give the preview's width and height; a 1000 by 1000 preview needs more
    // than the file holds.
    QTest::newRow("Mednafen preview past the end")
        << WithLittleEndian32(WithLittleEndian32(faust, 24, 1000), 28, 1000)
        << mednafen.arg("its 1000x1000 preview runs past the end of its data");
    // The largest width and height; the message prints both as given.
    QTest::newRow("Mednafen huge preview")
        << WithLittleEndian32(WithLittleEndian32(faust, 24, 0xFFFFFFFF), 28, 0xFFFFFFFF)
        << mednafen.arg("its 4294967295x4294967295 preview runs past the end of its data");
    // A section length near 4 GiB runs past the end.
    QTest::newRow("Mednafen section past the end") << WithLittleEndian32(faust, snesSectionAt + 32, 0xFFFFFFF0)
                                                   << mednafen.arg("its section SNES runs past the end of its data");
    // A section whose name is all NULs is named by its place, 2, in the message.
    QTest::newRow("Mednafen section without a name past the end")
        << WithLittleEndian32(QByteArray(faust).replace(snesSectionAt, 4, QByteArray(4, '\0')), snesSectionAt + 32,
                              0xFFFFFFF0)
        << mednafen.arg("its section 2 (no name) runs past the end of its data");
    // WMAddress holds 4 bytes; claiming 5 runs past the end of its section.
    QTest::newRow("Mednafen variable past its section")
        << Replaced(faust, QByteArray("\x09WMAddress\x04\0\0\0", 14), QByteArray("\x09WMAddress\x05\0\0\0", 14))
        << mednafen.arg("its variable WMAddress of section SNES runs past the end of the section");
    // WRIO's name length becomes 0x40, 64 bytes, more than its section has left.
    QTest::newRow("Mednafen variable's name past its section")
        << Replaced(faust, "\x04WRIO", "\x40WRIO")
        << mednafen.arg("a variable's name in its section INPUT runs past the end of the section");
    // 35 trailing bytes are one short of a section header, a 32-byte name and a 4-byte length.
    QTest::newRow("Mednafen section header cut short") << WithOwnLength(faust + QByteArray(35, 'x'))
                                                       << mednafen.arg("the header of its section 10 is cut short");
    // A second SNES section with WRAM; work RAM is counted across sections.
    QTest::newRow("Mednafen work RAM twice")
        << WithOwnLength(faust + MednafenSection("SNES", MednafenVariable("WRAM", QByteArray(131072, '\0'))))
        << mednafen.arg("it holds work RAM 2 times");
}

void TestStateFormats::damagedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);

    const StateReading reading = Decode(file);
    QVERIFY(!reading.state);
    QCOMPARE(reading.problem.kind, StateProblem::Kind::Damaged);
    QCOMPARE(reading.problem.message, message);
}

void TestStateFormats::otherEmulatorsStates_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("what");

    // 4000 random bytes from seed 8 follow each magic, so only the first bytes say what the file
    // is.
    const QByteArray random = AsQByteArray(StateBuilder::randomBytes(8, 4000).bytes);
    QTest::newRow("bsnes") << "BST1" + random << "a bsnes save state";
    // The four bytes after the magic are 85, lowest byte first, which the message reports as the
    // version.
    QTest::newRow("bsnes or higan of a version") << "BST1" + QByteArray("\x55\0\0\0", 4) + random
                                                 << "a bsnes or higan save state of serializer version 85";
    QTest::newRow("bsnes .bst") << QByteArray("\x00\x00\x22\x5A", 4) + random << "a standalone bsnes save state (.bst)";
    QTest::newRow("ZIP") << "PK\x03\x04" + random << "a ZIP archive";
    // A version of 0x000400 follows the magic.
    QTest::newRow("Mesen-S") << "MSS" + LittleEndian32(0x000400) + random << "a Mesen-S save state";
    QTest::newRow("bsnes in gzip") << StateFiles::Gzip("BST1" + random) << "a bsnes save state";
    // A gzip that holds no stream the reader knows is named as gzip.
    QTest::newRow("another file in gzip") << StateFiles::Gzip(random)
                                          << "a gzip file that holds no snes9x or Mednafen save state";
    // Layers are peeled before the core is judged: a foreign core inside RASTATE or rzip is named
    // by its container, and a known one inside, as in the next row, by its own magic.
    QTest::newRow("another core in RASTATE") << StateFiles::Rzip(StateFiles::Rastate(random))
                                             << "a RetroArch save state of another core";
    QTest::newRow("bsnes core in RASTATE") << StateFiles::Rastate("BST1" + random) << "a bsnes save state";
    QTest::newRow("another core in rzip") << StateFiles::Rzip(random) << "a RetroArch save state of another core";

    // The real Balanced core state, changed in one place per row.
    const QByteArray balanced = CoreStateOf(StateFiles::Unrzip(RealState("balanced")));
    const auto inRetroArch = [](const QByteArray &core) { return StateFiles::Rzip(StateFiles::Rastate(core)); };
    // Offset 4 holds the serializer version, 27 in the fixture.
    QTest::newRow("bsnes-mercury of another version")
        << inRetroArch(WithLittleEndian32(balanced, 4, 28)) << "a bsnes or higan save state of serializer version 28";
    // The 16 bytes at 584 name the profile, and Compatibility is not among the known ones.
    QTest::newRow("bsnes-mercury of another profile")
        << inRetroArch(QByteArray(balanced).replace(584, 16, QByteArray("Compatibility\0\0\0", 16)))
        << "a bsnes save state of serializer version 27 from no bsnes-mercury profile";
    // Drops the 8192 bytes from 10915 to 19106: 384040 - 8192 = 375848, the length the message
    // reports.
    QTest::newRow("bsnes-mercury of a cartridge without battery RAM")
        << inRetroArch(balanced.left(10915) + balanced.mid(19107))
        << "a bsnes-mercury Balanced save state of another kind of cartridge (375848 bytes, not 384040)";
    // One byte more than 384040 also counts as a layout of its own.
    QTest::newRow("bsnes-mercury a byte longer") << balanced + '\0'
        << "a bsnes-mercury Balanced save state of another kind of cartridge (384041 bytes, not 384040)";
    // The byte after RASTATE is its version, 1 in these files.
    QTest::newRow("newer RASTATE") << Replaced(StateFiles::Rastate(Snes9x()), QByteArray("RASTATE\x01", 8),
                                               QByteArray("RASTATE\x02", 8))
                                   << "a RetroArch save state of a newer kind";

    const QByteArray mesen = MesenFile("Mesen 2.1.1");
    const QByteArray plainMesen = MesenFile("Mesen 2.1.1, uncompressed");
    // Offset 11 holds the console type and offset 7 the format version; the message names each
    // console it knows.
    QTest::newRow("Mesen 2, Game Boy") << WithLittleEndian32(mesen, 11, 1) << "a Mesen 2 save state for the Game Boy";
    QTest::newRow("Mesen 2, WonderSwan") << WithLittleEndian32(mesen, 11, 6)
                                         << "a Mesen 2 save state for the WonderSwan";
    QTest::newRow("Mesen 2, unknown console") << WithLittleEndian32(mesen, 11, 9)
                                              << "a Mesen 2 save state for another console (type 9)";
    QTest::newRow("Mesen 2, newer format") << WithLittleEndian32(mesen, 7, 5)
                                           << "a Mesen 2 save state in a newer format (version 5)";
    QTest::newRow("Mesen 2, format before Mesen 2")
        << WithLittleEndian32(mesen, 7, 2) << "a Mesen 2 save state in a format older than Mesen 2 reads (version 2)";
    QTest::newRow("Mesen 2 without work RAM")
        << Replaced(plainMesen, "memoryManager.workRam", "memoryManager.workRom")
        << "a Mesen 2 save state without work RAM (no entry memoryManager.workRam)";
    // Work RAM of 65536 or of 131073 bytes: only exactly 131072 is read.
    QTest::newRow("Mesen 2 with work RAM of another size")
        << StateFiles::Mesen2(QByteArray(65536, '\0'), 0x020101, 4, true)
        << "a Mesen 2 save state whose work RAM holds 65536 bytes instead of 131072";
    QTest::newRow("Mesen 2 with work RAM larger than 131072 bytes")
        << StateFiles::Mesen2(QByteArray(131073, '\0'), 0x020101, 4, true)
        << "a Mesen 2 save state whose work RAM holds 131073 bytes instead of 131072";
    // A gzip wrapper is no layer of this format, so the file is named but refused.
    QTest::newRow("Mesen 2 in gzip") << StateFiles::Gzip(mesen) << "a Mesen save state";

    const QByteArray workRam = StateFiles::WorkRam(StateBuilder::demo());
    // 8192 bytes of cartridge RAM gives the 274140-byte layout from the message's list.
    const QByteArray ares = StateFiles::Ares(workRam, 8192);
    const QString unmeasured = "an ares v126 save state of a cartridge layout nobody has measured (%1 bytes, not "
                               "265948, 274140 or 397020)";
    // The version follows BST1 and 01 as digits ended by NUL; 124 does not match.
    QTest::newRow("ares of another version") << Replaced(ares, "BST1\x01" "125", "BST1\x01" "124")
                                             << "an ares save state of serializer version 124, not v126's 125";
    // Overwriting the NUL with a digit makes the version read 1250.
    QTest::newRow("ares of a longer version") << Replaced(ares, QByteArray("BST1\x01" "125\0", 9), "BST1\x01" "1250")
                                              << "an ares save state of serializer version 1250, not v126's 125";
    // 2 KiB instead of 8 gives 274140 - 6144 = 267996 bytes, a length not on the list.
    QTest::newRow("ares with 2 KiB of cartridge RAM") << StateFiles::Ares(workRam, 2048) << unmeasured.arg(267996);
    QTest::newRow("ares a byte longer") << ares + '\0' << unmeasured.arg(274141);
    // 137070 bytes: only the length is judged here, not the content.
    QTest::newRow("ares cut in half") << ares.left(137070) << unmeasured.arg(137070);

    const QByteArray faust = MednafenFile("snes_faust");
    const QByteArray snes = MednafenFile("snes");
    // The 32-byte header alone, with its own length: a state with no sections.
    const QByteArray noSections = WithOwnLength(faust.left(32));
    // Offset 16 holds the program version; the gzip row shows the check also runs after inflating.
    QTest::newRow("Mednafen of another version")
        << WithLittleEndian32(faust, 16, 0x00102A00)
        << "a save state of another Mednafen version (0x00102a00, not 1.29's 0x00102900)";
    QTest::newRow("Mednafen of another version, gzip")
        << StateFiles::Gzip(WithLittleEndian32(snes, 16, 0x00102800))
        << "a save state of another Mednafen version (0x00102800, not 1.29's 0x00102900)";
    // The top bit of the length field is set, while the rest still gives the file's length.
    QTest::newRow("Mednafen from a big-endian machine")
        << WithLittleEndian32(faust, 20, static_cast<quint32>(faust.size()) | 0x80000000u)
        << "a Mednafen 1.29 save state written on a big-endian machine";
    // With no SNES section the message lists the sections found, stopping after eight with an
    // ellipsis.
    QTest::newRow("Mednafen of another console")
        << Replaced(faust, QByteArray("SNES\0\0\0\0", 8), QByteArray("MAIN\0\0\0\0", 8))
        << "a Mednafen 1.29 save state of another console or module (its sections: MDFNRINP, MAIN, CPUCORE, APU, PPU, "
           "CART, INPUT, GP_PORT0, ...)";
    QTest::newRow("Mednafen without sections")
        << noSections << "a Mednafen 1.29 save state of another console or module (its sections: none)";
    // snes_faust keeps work RAM in the variable WRAM, which must hold exactly 131072 bytes.
    QTest::newRow("Mednafen snes_faust with less WRAM") << MednafenFile("snes_faust", QByteArray(65536, '\0'))
        << "a Mednafen 1.29 snes_faust save state whose WRAM holds 65536 bytes instead of 131072";
    QTest::newRow("Mednafen snes_faust with more WRAM") << MednafenFile("snes_faust", QByteArray(131073, '\0'))
        << "a Mednafen 1.29 snes_faust save state whose WRAM holds 131073 bytes instead of 131072";
    // The snes module's OmniCat holds another serializer's state, whose version byte after BST1
    // must be 4.
    QTest::newRow("Mednafen snes of another bsnes version") << Replaced(snes, "BST1\x04", "BST1\x05")
        << "a Mednafen 1.29 snes save state of bsnes serializer version 5, not 4";
    // Without the BST1 magic, OmniCat holds no state the reader can use.
    QTest::newRow("Mednafen snes without bsnes's state") << Replaced(snes, "BST1\x04", "BSX1\x04")
        << "a Mednafen 1.29 snes save state whose OmniCat holds no bsnes state";
    // A DATA section whose OmniCat holds the 8 bytes of magic and version plus 600 zeros, 608
    // bytes, too short to reach work RAM.
    QTest::newRow("Mednafen snes with too little of bsnes's state")
        << WithOwnLength(noSections
                         + MednafenSection("DATA", MednafenVariable("OmniCat", QByteArray("BST1\x04\0\0\0", 8)
                                                                                   + QByteArray(600, '\0'))))
        << "a Mednafen 1.29 snes save state whose OmniCat holds 608 bytes, too few for work RAM";
    // An rzip wrapper is no layer of this format, so the file is named but refused.
    QTest::newRow("Mednafen in rzip") << StateFiles::Rzip(faust) << "a Mednafen save state";
}

void TestStateFormats::otherEmulatorsStates()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, what);

    const StateReading reading = Decode(file);
    QVERIFY(!reading.state);
    // A refused file has neither state nor family, and the message joins the file's name with the
    // list of what is read.
    QVERIFY(!reading.family);
    QCOMPARE(reading.problem.kind, StateProblem::Kind::Unsupported);
    QCOMPARE(reading.problem.message, "This is " + what + WhatQuernwickReads);
}

void TestStateFormats::sameKindOfState_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("same");

    // Besides each kind into itself, the only pairs whose target's program loads the open state.
    const QList<std::pair<QString, QString>> loadable{
        {"ZSNES 1.42", "ZSNES 1.42, thumbnail"},
        {"ZSNES 1.42, thumbnail", "ZSNES 1.42"},
        {"ZSNES 1.51", "ZSNES 1.51, thumbnail"},
        {"ZSNES 1.51, thumbnail", "ZSNES 1.51"},
        {"snes9x 0011", "snes9x 0012, gzip"},  // snes9x converts older snapshots, never newer ones
        {"RetroArch, rzip, RASTATE", "RetroArch, rzip in 64 KiB chunks, RASTATE"},
        {"RetroArch, rzip, RASTATE", "RetroArch, RASTATE"},
        {"RetroArch, rzip in 64 KiB chunks, RASTATE", "RetroArch, rzip, RASTATE"},
        {"RetroArch, rzip in 64 KiB chunks, RASTATE", "RetroArch, RASTATE"},
        {"RetroArch, RASTATE", "RetroArch, rzip, RASTATE"},
        {"RetroArch, RASTATE", "RetroArch, rzip in 64 KiB chunks, RASTATE"},
        {"Mesen 2.1.1", "Mesen 2.1.1, uncompressed"},
        {"Mesen 2.1.1, uncompressed", "Mesen 2.1.1"},
        {"Mednafen 1.29 snes, gzip", "Mednafen 1.29 snes, automatic state, gzip"},
        {"Mednafen 1.29 snes, automatic state, gzip", "Mednafen 1.29 snes, gzip"},
        {"Mednafen 1.29 snes_faust, gzip", "Mednafen 1.29 snes_faust, automatic state"},
        {"Mednafen 1.29 snes_faust, automatic state", "Mednafen 1.29 snes_faust, gzip"},
    };
    // Every ordered pair of kinds, each kind with itself included; same is true for identical
    // names and for the pairs in loadable.
    for (const StateFiles::Kind &open : StateFiles::Kinds()) {
        for (const StateFiles::Kind &target : StateFiles::Kinds()) {
            QTest::addRow("%s into %s", qPrintable(open.name), qPrintable(target.name))
                << open.name << target.name
                << (open.name == target.name || loadable.contains(std::pair{open.name, target.name}));
        }
    }
}

// Every kind of file against every other: a state goes only where the program that wrote the
// target will load it.
void TestStateFormats::sameKindOfState()
{
    QFETCH(QString, open);
    QFETCH(QString, target);
    QFETCH(bool, same);

    // Static, so each kind is built and decoded once across all rows rather than once per row;
    // value() throws if a decode failed.
    static QHash<QString, StateFormat> formats;
    const auto formatOf = [](const QString &kind) {
        if (!formats.contains(kind))
            formats.insert(kind,
                           Decode(StateFiles::KindNamed(kind).make(StateBuilder::demo(), true)).state.value().format);
        return formats.value(kind);
    };
    QCOMPARE(SameKindOfState(formatOf(open), formatOf(target)), same);
}

void TestStateFormats::sameKindOfRealStates_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("same");

    const QByteArray workRam = StateFiles::WorkRam(StateBuilder::demo());
    // The same content in two format versions.
    const QByteArray mesen211 = StateFiles::Mesen2(workRam, 0x020101, 4, true);
    const QByteArray mesen220 = StateFiles::Mesen2(workRam, 0x020200, 4, true);
    const QByteArray snes9x = CoreFixture("retroarch-snes9x-0012.state");
    const QByteArray snes9x2010 = CoreFixture("retroarch-snes9x2010-0010.state");
    const QByteArray snes9x2002 = CoreFixture("retroarch-snes9x2002-0001.state");
    const QByteArray aresHiRom = CoreFixture("ares-mednafen/ares-126-hirom-sram8.bs1");
    const QByteArray aresLoRom = CoreFixture("ares-mednafen/ares-126-lorom-noram.bs1");
    const QByteArray snesSlot = CoreFixture("ares-mednafen/mednafen-1.29-snes-hirom-sram8.mc0");
    const QByteArray snesAutomatic = CoreFixture("ares-mednafen/mednafen-1.29-snes-hirom-sram8-autosave.mca");
    const QByteArray faustSlot = CoreFixture("ares-mednafen/mednafen-1.29-snes_faust-hirom-sram8.mc0");

    // Loading goes forward only: the older format's state loads into the newer, not back.
    QTest::newRow("Mesen 2.1.1 into 2.2.0") << mesen211 << mesen220 << true;
    QTest::newRow("Mesen 2.2.0 into 2.1.1") << mesen220 << mesen211 << false;
    QTest::newRow("real Mesen 2.1.1 into 2.2.0") << RealMesen2State() << mesen220 << true;
    QTest::newRow("snes9x core into Snes9x 2010") << snes9x << snes9x2010 << false;
    QTest::newRow("Snes9x 2010 into the snes9x core") << snes9x2010 << snes9x << false;
    QTest::newRow("Snes9x 2002 into the snes9x core") << snes9x2002 << snes9x << false;
    // Unrzipping does not change the kind: the same core's state in another layering is the same
    // kind.
    QTest::newRow("snes9x core into its own") << snes9x << StateFiles::Unrzip(snes9x) << true;
    QTest::newRow("bsnes-mercury Accuracy into Balanced") << RealState("accuracy") << RealState("balanced") << false;
    QTest::newRow("bsnes-mercury Balanced into Balanced") << RealState("balanced")
                                                           << StateFiles::Unrzip(RealState("balanced")) << true;
    QTest::newRow("snes9x core into bsnes-mercury") << snes9x << RealState("balanced") << false;
    // A state matches only a state of the same cartridge layout.
    QTest::newRow("ares into ares of its layout") << aresHiRom << StateFiles::Ares(workRam, 8192) << true;
    QTest::newRow("ares into ares of another layout") << aresHiRom << aresLoRom << false;
    QTest::newRow("Mednafen snes into its automatic state") << snesSlot << snesAutomatic << true;
    QTest::newRow("Mednafen snes_faust into snes") << faustSlot << snesSlot << false;
    QTest::newRow("Mednafen snes into snes_faust") << snesAutomatic << faustSlot << false;
    QTest::newRow("ares into Mednafen") << aresHiRom << faustSlot << false;
}

// The real programs' states, and versions no kind of file has, against each other.
void TestStateFormats::sameKindOfRealStates()
{
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, target);
    QFETCH(bool, same);
    // value() throws if either file fails to decode.
    QCOMPARE(SameKindOfState(Decode(open).state.value().format, Decode(target).state.value().format), same);
}

void TestStateFormats::wholeStates_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("whole");

    const StateBuffer demo = StateBuilder::demo();
    const QByteArray v06 = StateFiles::Zsnes(demo, false, false);
    const QByteArray v143 = StateFiles::Zsnes(demo, true, false);
    QTest::newRow("ZSNES 1.42") << v06 << true;
    QTest::newRow("ZSNES 1.42, thumbnail") << StateFiles::Zsnes(demo, false, true) << true;
    QTest::newRow("ZSNES 1.42, sound off") << v06.left(199699) << false;
    QTest::newRow("ZSNES 1.42, a byte short") << v06.chopped(1) << false;
    QTest::newRow("ZSNES 1.51") << v143 << true;
    QTest::newRow("ZSNES 1.51, thumbnail") << StateFiles::Zsnes(demo, true, true) << true;
    // The later version cut to the length of a complete earlier one is not whole.
    QTest::newRow("ZSNES 1.51 as long as 1.42") << v143.left(CompleteStateSize) << false;
    // The demo's raw bytes, read without a header, are whole only at exactly their length.
    QTest::newRow("unrecognised") << AsQByteArray(demo.bytes) << true;
    QTest::newRow("unrecognised, a byte longer") << AsQByteArray(demo.bytes) + 'x' << false;
    QTest::newRow("ZSNES 1.51 as long as 1.42 with sound off") << v143.left(199699) << false;
    for (const QString kind : {"snes9x 0012, gzip", "RetroArch, rzip, RASTATE", "Mesen 2.1.1",
                               "ares v126, 8 KiB cartridge RAM", "Mednafen 1.29 snes, gzip",
                               "Mednafen 1.29 snes_faust, automatic state"})
        QTest::newRow(qPrintable(kind)) << StateFiles::KindNamed(kind).make(demo, false) << true;

    // A stream is whole when every block snes9x writes is there, complete, to its end.
    const QByteArray stream = Snes9x();
    // The offset just past the 131072 bytes of the RAM block.
    const qsizetype afterRam = StateFiles::WorkRamOffset(stream) + 131072;
    QTest::newRow("snes9x, cut after its RAM block") << stream.left(afterRam) << false;
    // Cut right before the SHO block, the stream still counts as whole.
    QTest::newRow("snes9x, cut after its TIM block") << stream.left(stream.indexOf("SHO:")) << true;
    QTest::newRow("snes9x, a byte short") << stream.chopped(1) << false;
    QTest::newRow("snes9x, a byte longer") << stream + 'x' << false;
    const QByteArray old = Snes9x("#!snes9x:0001");
    QTest::newRow("snes9x 0001") << old << true;
    QTest::newRow("snes9x 0001, cut inside its sound") << old.left(old.indexOf("SOU:")) << false;
    // For version 0001, ending before APU is whole, while ending before SOU is not.
    QTest::newRow("snes9x 0001, cut after FIL") << old.left(old.indexOf("APU:")) << true;
    // A movie's input is the block that may need the long form of a length.
    const QByteArray movie = QByteArray(1000000, 'm');
    // MID's length takes the long form: MID: and two dashes, then 00 0F 42 40, which is 1000000
    // big-endian, the movie's length, then a colon.
    const QByteArray withMovie = stream + "MOV:000004:" + QByteArray(4, '\0') + "MID:--"
                                 + QByteArray("\x00\x0F\x42\x40:", 5) + movie;
    QTest::newRow("snes9x with a movie") << withMovie << true;
    QTest::newRow("snes9x with a movie, cut short") << withMovie.chopped(1) << false;
    // MOV is present without the MID block after it.
    QTest::newRow("snes9x with a movie's start only") << stream + "MOV:000004:" + QByteArray(4, '\0') << false;

    // RASTATE is whole once it ends with its END block.
    const QByteArray rastate = StateFiles::Rastate(stream);
    QTest::newRow("RASTATE") << rastate << true;
    // Cut before the ACHV block, which follows MEM.
    QTest::newRow("RASTATE, cut after its MEM block") << rastate.left(rastate.indexOf("ACHV")) << false;
    // Dropping the last 8 bytes removes the END block.
    QTest::newRow("RASTATE, END missing") << rastate.chopped(8) << false;
    // A complete container around a cut stream is still not whole.
    QTest::newRow("RASTATE, whole around a cut stream") << StateFiles::Rastate(stream.left(afterRam)) << false;
    const QByteArray mercury = StateFiles::Unrzip(RealState("performance"));
    QTest::newRow("bsnes-mercury") << mercury << true;
    QTest::newRow("bsnes-mercury, END missing") << mercury.chopped(8) << false;
    // The core state without its container is whole on its own.
    QTest::newRow("bsnes-mercury without RASTATE") << CoreStateOf(mercury) << true;
}

void TestStateFormats::wholeStates()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, whole);
    // IsWholeState takes a decoded state, so every row must decode.
    QCOMPARE(IsWholeState(*Decode(file).state), whole);
}

// The watch's test on the file itself: newer than the time given, and whole; a stream that
// does not decode whole is not, nor is a ZSNES state shorter than any whole one.
void TestStateFormats::rewrittenAndWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file inside the temporary directory, which is removed when the test ends.
    const QString path = dir.filePath("state.000");
    const QByteArray gzip = StateFiles::KindNamed("snes9x 0012, gzip").make(StateBuilder::demo(), false);
    // Overwrites the file and returns true only if every byte was written.
    const auto write = [&path](const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };

    QVERIFY(write(gzip));
    // The file's time right after writing; value() requires that it could be read.
    const FileTime written = FileAge(path).value();
    // Without a time only wholeness counts.
    QVERIFY(IsRewrittenAndWhole(path, std::nullopt));
    QVERIFY(IsRewrittenAndWhole(path, written - 1s));
    // A time equal to the file's own does not make the file newer, so it counts as not rewritten.
    QVERIFY(!IsRewrittenAndWhole(path, written));
    QVERIFY(write(gzip.left(gzip.size() - 100)));
    // Newer but cut by 100 bytes, the file is not whole.
    QVERIFY(!IsRewrittenAndWhole(path, written - 1s));
    // A ZSNES state cut short is damaged, never whole.
    QVERIFY(write(StateFiles::Zsnes(StateBuilder::demo(), true, false).left(137645)));
    QVERIFY(!IsRewrittenAndWhole(path, std::nullopt));
    // A missing file is neither rewritten nor whole.
    QVERIFY(!IsRewrittenAndWhole(dir.filePath("missing.000"), std::nullopt));

    QVERIFY(write(gzip));
    StateReading reading = ReadSaveState(path);
    QVERIFY(reading.state);
    // A read, edit and write through the file: gold set to 7 must read back as 7.
    QVERIFY(PutField(*reading.state, 7, 0, GoldField));
    QVERIFY(WriteSaveState(path, *reading.state));
    QCOMPARE(GetFieldText(*ReadSaveState(path).state, GoldField), "7");
    // A missing file is Unreadable, a kind apart from Damaged and Unsupported.
    QCOMPARE(ReadSaveState(dir.filePath("missing.000")).problem.kind, StateProblem::Kind::Unreadable);
}

// The facts of the file as Mesen 2 wrote it: where its data and work RAM lie, and the
// pattern the ROM left in work RAM.
void TestStateFormats::readsARealMesen2State()
{
    const QByteArray file = RealMesen2State();
    // The fixture's size as written, which fixes every offset below.
    QCOMPARE(file.size(), 278673);
    const StateReading reading = Decode(file);
    QVERIFY2(reading.state, qPrintable(reading.problem.message));
    const StateBuffer &state = *reading.state;
    QCOMPARE(state.format.describe(), "Mesen 2.1.1 SNES, format 4");
    QCOMPARE(reading.family, StateFamily::Mesen2);
    // The decoded state keeps the header and flag byte as they were and puts the inflated data in
    // place of the compressed data.
    QCOMPARE(state.length(), RealFlagAt + 1 + RealDataLength);
    QCOMPARE(AsQByteArray(state.bytes).left(RealFlagAt + 1), file.left(RealFlagAt + 1));
    QCOMPARE(state.wram.offset, RealWorkRamAt);
    QCOMPARE(state.wram.length, 131072);
    // Mesen2Keys lists the entries' keys in order; their count pins the parse.
    QCOMPARE(StateFiles::Mesen2Keys(AsQByteArray(state.bytes)).size(), 1341);

    // The values the fixture's ROM left in work RAM.
    QCOMPARE(ReadWordAt(state, 0x0000), 0x0000u);
    QCOMPARE(ReadWordAt(state, 0xBEEE), 0xBEEEu);
    QCOMPARE(ReadByteAt(state, 0x1235), 0x12u);
    QCOMPARE(ReadWordAt(state, 0x10000), 0xA5A5u);
    QCOMPARE(ReadWordAt(state, 0x1FFFE), 0x5A5Bu);
    QCOMPARE(ReadByteAt(state, 0x20000), 0u);
    QVERIFY(IsWholeState(state));
}

// Saved through its file, an edited real state keeps its header and picture, and its data
// decompresses with zlib alone to the sizes it states and to every entry as it was, in its
// order, but the edited work-RAM bytes.
void TestStateFormats::editOfARealMesen2StateChangesOnlyWorkRam()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("game_1.mss");
    const QByteArray file = RealMesen2State();
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    }
    StateReading reading = ReadSaveState(path);
    QVERIFY(reading.state);
    // 0xBEEF is stored as EF BE, as expected below.
    QVERIFY(WriteWordAt(*reading.state, 0x0000, 0xBEEF));
    QVERIFY(WriteByteAt(*reading.state, 0x1FFFF, 0x77));
    QVERIFY(WriteSaveState(path, *reading.state));

    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray saved = in.readAll();
    // Header, picture, ROM name and flag byte are unchanged.
    QCOMPARE(saved.left(RealFlagAt + 1), file.left(RealFlagAt + 1));
    // The data length stays RealDataLength, as edits never resize the data.
    QCOMPARE(LittleEndian32At(saved, RealFlagAt + 1), quint32{RealDataLength});
    // The compressed length is everything after the flag byte and the 8 size bytes, which end
    // RealFlagAt + 9 = 223 bytes in.
    QCOMPARE(LittleEndian32At(saved, RealFlagAt + 5), quint32(saved.size() - RealFlagAt - 9));

    QByteArray expected = StateFiles::Decompressed(file);
    QCOMPARE(expected.size(), RealFlagAt + 1 + RealDataLength);
    expected.replace(RealWorkRamAt, 2, "\xEF\xBE");
    expected[RealWorkRamAt + 0x1FFFF] = '\x77';
    const QByteArray decompressed = StateFiles::Decompressed(saved);
    QVERIFY(decompressed == expected);
    QCOMPARE(StateFiles::Mesen2Keys(decompressed).size(), 1341);
    // Work RAM stays entry 26, so the entries keep their order.
    QCOMPARE(StateFiles::Mesen2Keys(decompressed).indexOf("memoryManager.workRam"), 26);

    const StateReading again = ReadSaveState(path);
    QVERIFY(again.state);
    // Reading the saved file again gives back the edited word and the same format.
    QCOMPARE(ReadWordAt(*again.state, 0x0000), 0xBEEFu);
    QCOMPARE(again.state->format.describe(), "Mesen 2.1.1 SNES, format 4");
}

QTEST_GUILESS_MAIN(TestStateFormats)
#include "tst_stateformats.moc"
