// Save states checked against bytes the project did not make: states real snes9x cores
// wrote in RetroArch, states Debian's ares and Mednafen wrote, states compressed by Debian's
// gzip tool, and ZSNES states written here from their layout. Every length, offset and level
// expected is a literal from those files' own facts (fixtures/README.md and
// fixtures/ares-mednafen/README.md), never one of the program's constants.

#include "state/StateCodec.h"
#include "tools/StateFiles.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <array>
#include <utility>

namespace {

QByteArray Fixture(const QString &name)
{
    QFile file(QStringLiteral(QUERNWICK_STATE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

QByteArray AsQByteArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

StateReading Decode(const QByteArray &file)
{
    return DecodeState({file.begin(), file.end()});
}

// The file's content once its compression is undone; empty when it does not decode.
QByteArray ContentOf(const QByteArray &file)
{
    const StateReading reading = Decode(file);
    return reading.state ? AsQByteArray(reading.state->bytes) : QByteArray();
}

// What the test ROM leaves in work RAM: byte a of each 64 KiB bank is the low byte of a
// value for even a and its high byte for odd a; the value is a, and a ^ 0xA5A5 in the
// second bank.
std::uint8_t WramFillByte(int address)
{
    const int a = address & 0xFFFF;
    const int value = address < 0x10000 ? a : a ^ 0xA5A5;
    return static_cast<std::uint8_t>(a % 2 == 0 ? value & 0xFF : value >> 8);
}

// The hand-written states' work RAM: zeros but for these bytes.
constexpr std::array<std::pair<int, std::uint8_t>, 7> HandMarks{{
    {0x00000, 0x11}, {0x00001, 0x12}, {0x0CC6A, 0x40}, {0x0CC6B, 0xE2}, {0x0CC6C, 0x01}, {0x1FFFE, 0x21},
    {0x1FFFF, 0x22},
}};

// A ZSNES state as its emulator lays one out: the 28-byte header, work RAM from byte 3091,
// zeros everywhere else.
QByteArray Zsnes(const char (&header)[29], int length)
{
    QByteArray file(length, '\0');
    file.replace(0, 28, QByteArray(header, 28));
    for (const auto &[address, value] : HandMarks)
        file[3091 + address] = static_cast<char>(value);
    return file;
}

// The states Debian's ares and Mednafen wrote (fixtures/ares-mednafen/README.md).
QByteArray ProgramState(const QString &name)
{
    return Fixture(QStringLiteral("ares-mednafen/") + name);
}

const QString AresHiRom = "ares-126-hirom-sram8.bs1";
const QString AresLoRom = "ares-126-lorom-noram.bs1";
const QString SnesSlot = "mednafen-1.29-snes-hirom-sram8.mc0";
const QString SnesAutomatic = "mednafen-1.29-snes-hirom-sram8-autosave.mca";
const QString FaustSlot = "mednafen-1.29-snes_faust-hirom-sram8.mc0";

// The positions where two byte strings of one length differ.
QList<qsizetype> Differences(const QByteArray &a, const QByteArray &b)
{
    QList<qsizetype> at;
    for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k) {
        if (a[k] != b[k])
            at << k;
    }
    return at;
}

constexpr char ZsnesV06[] = "ZSNES Save State File V0.6\x1A\x3C";
constexpr char ZsnesV143[] = "ZSNES Save State File V143\x1A\x8F";

// The zlib streams of an rzip file, in order.
QList<QByteArray> RzipChunks(const QByteArray &file)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 20; at + 4 <= file.size();) {
        const auto length = static_cast<qsizetype>(qFromLittleEndian<quint32>(file.constData() + at));
        chunks.append(file.mid(at + 4, length));
        at += 4 + length;
    }
    return chunks;
}

}  // namespace

class TestRealStates : public QObject {
    Q_OBJECT

private slots:
    void readAndSavedBack_data();
    void readAndSavedBack();
    void editTouchesOneChunk_data();
    void editTouchesOneChunk();
    void wholeZsnesStates_data();
    void wholeZsnesStates();
    void wrongLengthsAreDamage_data();
    void wrongLengthsAreDamage();
    void aresAndMednafenStates_data();
    void aresAndMednafenStates();
    void aresAndMednafenEdits_data();
    void aresAndMednafenEdits();
    void aresAndMednafenRefusals_data();
    void aresAndMednafenRefusals();
};

void TestRealStates::readAndSavedBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("decodedLength");
    QTest::addColumn<int>("workRamAt");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<bool>("wramFill");  // the test ROM's pattern, or the hand-written marks

    QTest::newRow("snes9x core") << Fixture("retroarch-snes9x-0012.state") << "RetroArch snes9x 0012, rzip, RASTATE"
                                 << 823432 << 68519 << 6 << 131072 << true;
    QTest::newRow("Snes9x 2010 core") << Fixture("retroarch-snes9x2010-0010.state")
                                      << "RetroArch snes9x 0010, rzip, RASTATE" << 826488 << 68505 << 6 << 131072
                                      << true;
    QTest::newRow("Snes9x 2002 core") << Fixture("retroarch-snes9x2002-0001.state")
                                      << "RetroArch snes9x 0001, rzip, RASTATE" << 431840 << 68724 << 6 << 131072
                                      << true;

    const QByteArray replayFirst = Fixture("retroarch-replay-first-level1.state");
    QTest::newRow("RetroArch, replay block first, rzip level 1")
        << replayFirst << "RetroArch snes9x 0011, rzip, RASTATE" << 307416 << 68600 << 1 << 131072
        << false;
    QTest::newRow("RetroArch, replay block first, no rzip")
        << ContentOf(replayFirst) << "RetroArch snes9x 0011, RASTATE" << 307416
        << 68600 << 6 << 0 << false;
    // Padded to a multiple of 8 (to 16); a multiple of 4 would put MEM 4 bytes earlier.
    QTest::newRow("RetroArch, 12-byte replay block first")
        << Fixture("retroarch-replay-12-bytes.state") << "RetroArch snes9x 0011, rzip, RASTATE" << 307416 << 68600 << 6
        << 131072 << false;
    QTest::newRow("older RetroArch, rzip level 9 in 64 KiB chunks")
        << Fixture("retroarch-bare-stream-level9-64k.state") << "RetroArch snes9x 0011, rzip" << 307368 << 68560 << 9
        << 65536 << false;

    const QByteArray level9 = Fixture("snes9x-0011-level9.000");
    QTest::newRow("snes9x, gzip -1") << Fixture("snes9x-0011-level1.000") << "snes9x 0011, gzip" << 307368 << 68560
                                     << 1 << 0 << false;
    QTest::newRow("snes9x, gzip -9") << level9 << "snes9x 0011, gzip" << 307368 << 68560 << 9 << 0
                                     << false;
    QTest::newRow("snes9x, gzip in two members") << Fixture("snes9x-0011-two-members.000") << "snes9x 0011, gzip"
                                                 << 307368 << 68560 << 6 << 0 << false;
    QTest::newRow("snes9x, plain") << ContentOf(level9) << "snes9x 0011" << 307368
                                   << 68560 << 6 << 0 << false;

    QTest::newRow("ZSNES 1.42") << Zsnes(ZsnesV06, 266879) << "ZSNES V0.6" << 266879 << 3091 << 6 << 0
                                << false;
    QTest::newRow("ZSNES development build") << Zsnes("ZSNES Save State File V0.6\x1A\x3D", 266879) << "ZSNES V0.6"
                                             << 266879 << 3091 << 6 << 0 << false;
    QTest::newRow("ZSNES 1.51, thumbnail") << Zsnes(ZsnesV143, 282459) << "ZSNES V143" << 282459 << 3091 << 6 << 0
                                           << false;
    QTest::newRow("ZSNES early 2005 build") << Zsnes("ZSNES Save State File V143\x1A\x3C", 275291) << "ZSNES V143"
                                            << 275291 << 3091 << 6 << 0 << false;
}

// The container is recognised, work RAM found where the file's facts put it, the level
// and chunk size it was written with are kept, and an unchanged state saves back as it was:
// to the byte, except where Debian's gzip tool deflated it, which zlib does not repeat.
void TestRealStates::readAndSavedBack()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, format);
    QFETCH(int, decodedLength);
    QFETCH(int, workRamAt);
    QFETCH(int, level);
    QFETCH(int, chunkSize);
    QFETCH(bool, wramFill);

    const StateReading reading = Decode(file);
    QVERIFY2(reading.state, qPrintable(reading.problem.message));
    const StateBuffer &state = *reading.state;
    QCOMPARE(state.format.describe(), format);
    QCOMPARE(state.length(), decodedLength);
    QCOMPARE(state.wram.offset, workRamAt);
    QCOMPARE(state.format.compressionLevel, level);
    QCOMPARE(state.format.rzipChunkSize, static_cast<std::uint32_t>(chunkSize));
    QVERIFY(IsWholeState(state));

    if (wramFill) {
        for (const int address : {0, 1, 0x1234, 0x1235, 0xFFFF, 0x10000, 0x10001, 0x1FFFE, 0x1FFFF})
            QCOMPARE(ReadByteAt(state, address), WramFillByte(address));
    } else {
        for (const auto &[address, value] : HandMarks)
            QCOMPARE(ReadByteAt(state, address), value);
        for (const int address : {2, 0xCC69, 0xCC6D, 0x1FFFD})
            QCOMPARE(ReadByteAt(state, address), 0u);
    }
    // The block after RAM is no work RAM (ZSNES's zeros read the same either way).
    QCOMPARE(ReadByteAt(state, 0x20000), 0u);

    const QByteArray saved = AsQByteArray(EncodeState(state));
    if (format.endsWith("gzip")) {
        QCOMPARE(saved.at(8), file.at(8));  // gzip's level byte
        QCOMPARE(AsQByteArray(Decode(saved).state.value().bytes), AsQByteArray(state.bytes));
    } else {
        QCOMPARE(saved, file);
    }
}

void TestRealStates::editTouchesOneChunk_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("editAt");
    QTest::addColumn<int>("chunk");

    // Work-RAM address 0x10000 lies in the second chunk of 131072 bytes in all three.
    QTest::newRow("snes9x core") << Fixture("retroarch-snes9x-0012.state") << 68519 + 0x10000 << 1;
    QTest::newRow("Snes9x 2010 core") << Fixture("retroarch-snes9x2010-0010.state") << 68505 + 0x10000 << 1;
    QTest::newRow("Snes9x 2002 core") << Fixture("retroarch-snes9x2002-0001.state") << 68724 + 0x10000 << 1;
}

// A one-byte edit changes that byte alone, and of the file only the chunk that holds it;
// the header and every other chunk stay as the core wrote them.
void TestRealStates::editTouchesOneChunk()
{
    QFETCH(QByteArray, file);
    QFETCH(int, editAt);
    QFETCH(int, chunk);

    StateBuffer state = Decode(file).state.value();
    const std::vector<std::uint8_t> before = state.bytes;
    QVERIFY(WriteByteAt(state, 0x10000, 0x5C));
    const QByteArray saved = AsQByteArray(EncodeState(state));

    QCOMPARE(saved.left(20), file.left(20));
    QList<QByteArray> savedChunks = RzipChunks(saved);
    QList<QByteArray> chunks = RzipChunks(file);
    QCOMPARE(savedChunks.size(), chunks.size());
    QVERIFY(savedChunks[chunk] != chunks[chunk]);
    savedChunks.removeAt(chunk);
    chunks.removeAt(chunk);
    QCOMPARE(savedChunks, chunks);

    std::vector<std::uint8_t> expected = before;
    expected[static_cast<std::size_t>(editAt)] = 0x5C;
    QCOMPARE(AsQByteArray(Decode(saved).state.value().bytes), AsQByteArray(expected));
}

void TestRealStates::wholeZsnesStates_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("whole");

    QTest::newRow("1.42") << Zsnes(ZsnesV06, 266879) << true;
    QTest::newRow("1.42, thumbnail") << Zsnes(ZsnesV06, 274047) << true;
    QTest::newRow("1.42, a byte short") << Zsnes(ZsnesV06, 266878) << false;
    QTest::newRow("1.42, a byte long") << Zsnes(ZsnesV06, 266880) << false;
    QTest::newRow("1.42, thumbnail a byte short") << Zsnes(ZsnesV06, 274046) << false;
    QTest::newRow("1.42, sound off") << Zsnes(ZsnesV06, 199699) << false;
    QTest::newRow("1.51") << Zsnes(ZsnesV143, 275291) << true;
    QTest::newRow("1.51, thumbnail") << Zsnes(ZsnesV143, 282459) << true;
    QTest::newRow("1.51 as long as 1.42") << Zsnes(ZsnesV143, 266879) << false;
    QTest::newRow("1.51, a byte short") << Zsnes(ZsnesV143, 275290) << false;
    QTest::newRow("1.51, thumbnail a byte long") << Zsnes(ZsnesV143, 282460) << false;
}

// ZSNES writes no length into its states: a file is whole at the lengths its versions write.
void TestRealStates::wholeZsnesStates()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, whole);
    QCOMPARE(IsWholeState(Decode(file).state.value()), whole);
}

void TestRealStates::wrongLengthsAreDamage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    const QByteArray stream = ContentOf(Fixture("snes9x-0011-level9.000"));
    const QByteArray rastate = ContentOf(Fixture("retroarch-replay-first-level1.state"));
    QByteArray longerThanItsChunks = Fixture("retroarch-snes9x-0012.state");
    qToLittleEndian<quint64>(823433, longerThanItsChunks.data() + 12);

    QTest::newRow("RAM block of 131071 bytes")
        << QByteArray(stream).replace("RAM:131072:", "RAM:131071:")
        << "This snes9x save state is damaged: its RAM block holds 131071 bytes instead of 131072.";
    QTest::newRow("RAM block a byte short") << stream.left(68560 + 131071)
                                            << "This snes9x save state is damaged: its RAM block is cut short.";
    QTest::newRow("MEM block past the end") << rastate.left(307416 - 16)
                                            << "This RetroArch save state is damaged: its MEM block runs past the end "
                                               "of the file.";
    QByteArray past4GiB = Fixture("retroarch-snes9x-0012.state");
    past4GiB[16] = 1;
    QTest::newRow("rzip total past 4 GiB") << past4GiB
                                           << "This RetroArch save state is damaged: it would decompress to more than "
                                              "16 MiB.";
    QTest::newRow("rzip total past its chunks") << longerThanItsChunks
                                                << "This RetroArch save state is damaged: it ends before all its chunks.";
}

// A length that does not fit the bytes is damage, not a place to look for work RAM.
void TestRealStates::wrongLengthsAreDamage()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);

    const StateReading reading = Decode(file);
    QVERIFY(!reading.state);
    QCOMPARE(reading.problem.kind, StateProblem::Kind::Damaged);
    QCOMPARE(reading.problem.message, message);
}

void TestRealStates::aresAndMednafenStates_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("decodedLength");
    QTest::addColumn<int>("workRamAt");

    QTest::newRow("ares, HiROM with 8 KiB") << ProgramState(AresHiRom) << "ares v126, 8 KiB cartridge RAM" << 274140
                                            << 8843;
    QTest::newRow("ares, LoROM without RAM") << ProgramState(AresLoRom) << "ares v126, no cartridge RAM" << 265948
                                             << 651;
    QTest::newRow("Mednafen snes, slot") << ProgramState(SnesSlot) << "Mednafen 1.29 snes, gzip" << 480613 << 172808;
    QTest::newRow("Mednafen snes, automatic") << ProgramState(SnesAutomatic) << "Mednafen 1.29 snes, gzip" << 308581
                                              << 776;
    QTest::newRow("Mednafen snes_faust, slot") << ProgramState(FaustSlot) << "Mednafen 1.29 snes_faust, gzip"
                                               << 449852 << 172281;
    // Mednafen writes its states plain when told to, and loads them.
    QTest::newRow("Mednafen snes, slot, plain") << ContentOf(ProgramState(SnesSlot)) << "Mednafen 1.29 snes" << 480613
                                                << 172808;
    QTest::newRow("Mednafen snes_faust, slot, plain")
        << ContentOf(ProgramState(FaustSlot)) << "Mednafen 1.29 snes_faust" << 449852 << 172281;
}

// Each program's own state: named by program and layout or module, work RAM where it was
// measured and holding the test ROM's pattern in every byte, whole, and saved unchanged to the
// byte (Mednafen's gzip is zlib's at level 6, as Quernwick writes it).
void TestRealStates::aresAndMednafenStates()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, format);
    QFETCH(int, decodedLength);
    QFETCH(int, workRamAt);

    const StateReading reading = Decode(file);
    QVERIFY2(reading.state, qPrintable(reading.problem.message));
    const StateBuffer &state = *reading.state;
    QCOMPARE(state.format.describe(), format);
    QCOMPARE(state.length(), decodedLength);
    QCOMPARE(state.wram.offset, workRamAt);
    QCOMPARE(state.wram.length, 131072);
    for (int address = 0; address < 131072; ++address) {
        if (ReadByteAt(state, address) != WramFillByte(address))
            QFAIL(qPrintable(QString("work RAM differs at %1").arg(address, 5, 16, QChar('0'))));
    }
    QCOMPARE(ReadByteAt(state, 131072), 0u);
    QVERIFY(IsWholeState(state));
    QCOMPARE(AsQByteArray(EncodeState(state)), file);
}

void TestRealStates::aresAndMednafenEdits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("workRamAt");

    QTest::newRow("ares, HiROM with 8 KiB") << ProgramState(AresHiRom) << 8843;
    QTest::newRow("ares, LoROM without RAM") << ProgramState(AresLoRom) << 651;
    QTest::newRow("Mednafen snes, slot") << ProgramState(SnesSlot) << 172808;
    QTest::newRow("Mednafen snes, automatic") << ProgramState(SnesAutomatic) << 776;
    QTest::newRow("Mednafen snes_faust, slot") << ProgramState(FaustSlot) << 172281;
}

// An edit changes the edited work-RAM bytes and nothing else: an ares state stays its length
// with every other byte, a Mednafen state is gzip again with the same header and a checksum that
// zlib accepts, around the same data but for those bytes.
void TestRealStates::aresAndMednafenEdits()
{
    QFETCH(QByteArray, file);
    QFETCH(int, workRamAt);

    StateBuffer state = Decode(file).state.value();
    QVERIFY(WriteByteAt(state, 0x0000, 0x5C));
    QVERIFY(WriteWordAt(state, 0x1FFFE, 0xBEEF));
    const QByteArray saved = AsQByteArray(EncodeState(state));

    const bool gzip = file.startsWith("\x1F\x8B");
    QCOMPARE(saved.left(10), file.left(10));
    const QByteArray before = gzip ? StateFiles::Gunzip(file) : file;
    const QByteArray after = gzip ? StateFiles::Gunzip(saved) : saved;
    QCOMPARE(after.size(), before.size());
    QCOMPARE(Differences(before, after), QList<qsizetype>({workRamAt, workRamAt + 0x1FFFE, workRamAt + 0x1FFFF}));
    QCOMPARE(after.mid(workRamAt + 0x1FFFE, 2), QByteArray("\xEF\xBE"));
    QCOMPARE(after[workRamAt], '\x5C');
}

void TestRealStates::aresAndMednafenRefusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    const int damaged = int(StateProblem::Kind::Damaged);
    const int unsupported = int(StateProblem::Kind::Unsupported);
    const QString reads = "; Quernwick reads ZSNES, snes9x, RetroArch (snes9x and bsnes-mercury cores), "
                          "Mesen 2 (SNES), ares v126 and Mednafen 1.29 (snes and snes_faust) states.";
    const QString unmeasured = "This is an ares v126 save state of a cartridge layout nobody has measured (%1 bytes, "
                               "not 265948, 274140 or 397020)" + reads;
    const QByteArray ares = ProgramState(AresHiRom);
    QTest::newRow("ares of another version")
        << QByteArray(ares).replace(5, 3, "127") << unsupported
        << "This is an ares save state of serializer version 127, not v126's 125" + reads;
    QTest::newRow("ares a byte short") << ares.chopped(1) << unsupported << unmeasured.arg(274139);
    QTest::newRow("ares a byte longer") << ares + '\0' << unsupported << unmeasured.arg(274141);
    QTest::newRow("ares cut in half") << ares.left(137070) << unsupported << unmeasured.arg(137070);

    // What Mednafen itself refuses.
    const QByteArray slot = ProgramState(SnesSlot);
    const QByteArray content = ContentOf(slot);
    QByteArray checksum = slot;
    checksum[checksum.size() - 8] = static_cast<char>(checksum[checksum.size() - 8] ^ 0x01);  // gzip's CRC-32
    QByteArray deflate = slot;
    deflate[60000] = static_cast<char>(deflate[60000] ^ 0xFF);
    QByteArray signature = content;
    signature[7] = 'X';
    QByteArray length = content;
    qToLittleEndian<quint32>(480614, length.data() + 20);
    QByteArray version = content;
    qToLittleEndian<quint32>(0x00103200, version.data() + 16);
    const QString mednafen = "This Mednafen save state is damaged: %1.";
    QTest::newRow("Mednafen checksum changed") << checksum << damaged << mednafen.arg("its compressed data is corrupt");
    QTest::newRow("Mednafen cut short") << slot.left(60000) << damaged
                                        << mednafen.arg("its compressed data ends too early");
    QTest::newRow("Mednafen deflate byte flipped") << deflate << damaged
                                                   << mednafen.arg("its compressed data is corrupt");
    QTest::newRow("Mednafen signature changed")
        << StateFiles::Gzip(signature) << unsupported
        << "This is a gzip file that holds no snes9x or Mednafen save state" + reads;
    QTest::newRow("Mednafen total length changed")
        << length << damaged
        << mednafen.arg("its header gives its length as 480614 bytes, not the 480613 it has");
    QTest::newRow("Mednafen of another version") << version << unsupported
                                                 << "This is a save state of another Mednafen version (0x00103200, not "
                                                    "1.29's 0x00102900)" + reads;
}

// Damaged files and states of other versions or layouts are refused, and say what they are.
void TestRealStates::aresAndMednafenRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(int, kind);
    QFETCH(QString, message);

    const StateReading reading = Decode(file);
    QVERIFY(!reading.state);
    QCOMPARE(int(reading.problem.kind), kind);
    QCOMPARE(reading.problem.message, message);
}

QTEST_GUILESS_MAIN(TestRealStates)
#include "tst_real_states.moc"
