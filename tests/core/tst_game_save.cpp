// The game's battery save: which files are one and which copy of a slot the game takes, a slot
// unpacked as the game loads it and packed back as it saves, the save count of a new save, the
// document opening, saving and writing a slot, and the files the real emulators wrote (plain, and
// RetroArch's rzip), read with the facts their README gives and written back in their own layer.

#include "document/GameSaveSlots.h"
#include "TestFiles.h"
#include "document/SaveStateDocument.h"
#include "game/FieldAccess.h"
#include "game/PartyValues.h"
#include "state/GameSave.h"
#include "tools/GameSaveBuilder.h"
#include "tools/StateBuilder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <set>

using Copy = GameSaveBuilder::Copy;

namespace {

QByteArray Bytes(const StateBuffer &state)
{
    return QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length());
}

StateBytes View(const QByteArray &bytes)
{
    return StateBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

std::vector<std::uint8_t> Vector(const QByteArray &bytes)
{
    return {bytes.begin(), bytes.end()};
}

QByteArray FromVector(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// A second party: the Boy alone, "ZED" at level 5 with 777 gold.
StateBuffer Loner()
{
    StateBuilder state(21);
    state.setName(0, QStringLiteral("ZED")).setLevel(0, 5, 300).setField(GoldField, 777);
    return state.buffer();
}

// Four slots over random bytes, so that a byte nobody may touch shows when it changes: the demo
// party in slots 1 and 3, the loner in 2 and 4; 0x1FFF says slot 3 was loaded last.
QByteArray FourSlots()
{
    GameSaveBuilder save(Bytes(StateBuilder::randomBytes(5, 8192)));
    save.setSlotFrom(0, StateBuilder::demo(), 4, 9)
        .setSlotFrom(1, Loner(), 9, 9)
        .setSlotFrom(2, StateBuilder::demo(), 7, 9)
        .setSlotFrom(3, Loner(), 8, 9)
        .setByte(0x1FFF, 2);
    return save.bytes();
}

// Which copy the game takes of each slot: P primary, B backup, - none.
QString Taken(const QByteArray &save)
{
    QString taken;
    for (int slot = 0; slot < GameSaveSlots; ++slot) {
        const std::optional<SlotCopy> copy = TakenCopy(View(save), slot);
        taken += !copy ? u'-' : *copy == SlotCopy::Primary ? u'P' : u'B';
    }
    return taken;
}

QString BatteryFixture(const QString &name)
{
    return QStringLiteral(QUERNWICK_STATE_FIXTURES "/battery/") + name;
}

QByteArray Fixture(const QString &name)
{
    const QByteArray bytes = Read(BatteryFixture(name));
    if (bytes.isEmpty())
        qFatal("cannot read %s", qPrintable(name));
    return bytes;
}

const QString RetroArchPlain = QStringLiteral("retroarch-1.14-bsnes-mercury-performance.srm");
const QString RetroArchRzip = QStringLiteral("retroarch-1.14-bsnes-mercury-performance-rzip.srm");
// The header RetroArch writes for a battery file: its signature, chunks of 131072 bytes, 8192
// bytes of data.
const QByteArray RzipHeaderOf8192("#RZIPv\x01#\x00\x00\x02\x00\x00\x20\x00\x00\x00\x00\x00\x00", 20);

QByteArray LittleEndianBytes(quint64 value, int width)
{
    QByteArray bytes;
    for (int k = 0; k < width; ++k)
        bytes += char(value >> (8 * k));
    return bytes;
}

// An rzip file as RetroArch lays one out, made here with Qt's zlib: the header giving `size`
// bytes, then one chunk of the content.
QByteArray RzipOf(const QByteArray &content, quint64 size)
{
    const QByteArray stream = qCompress(content, 6).mid(4);  // qCompress puts the length first
    return QByteArray("#RZIPv\x01#", 8) + LittleEndianBytes(131072, 4) + LittleEndianBytes(size, 8)
           + LittleEndianBytes(quint64(stream.size()), 4) + stream;
}

// The offsets at which two files of one length differ.
std::set<int> Differing(const QByteArray &a, const QByteArray &b)
{
    std::set<int> offsets;
    for (int k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            offsets.insert(k);
    return offsets;
}

// The bytes of the one backup in the folder; how many there are when not one.
QByteArray OnlyBackup(const QString &folder)
{
    const QStringList copies = QDir(folder).entryList({"*.bak"});
    return copies.size() == 1 ? Read(QDir(folder).filePath(copies.first()))
                              : QByteArray::number(copies.size()) + " backups";
}

// Answers Yes to every question and notes them.
struct Answers : SaveQuestions {
    QStringList asked;
    bool overwriteChangedFile() override
    {
        asked << "overwrite";
        return true;
    }
    bool saveWithoutBackup(const QString &) override
    {
        asked << "without backup";
        return true;
    }
};

}  // namespace

class TestGameSave : public QObject {
    Q_OBJECT

private slots:
    void recognises_data();
    void recognises();
    void refusals_data();
    void refusals();
    void measuredFiles_data();
    void measuredFiles();
    void rzipUntouchedSlotRoundTrip();
    void rzipChunkAsRetroArchWritesIt();
    void rzipSlotEdit();
    void rzipKeptByANewSave();
    void handBuiltSlot();
    void untouchedSlotRoundTrip();
    void everyValueLiesInASlot();
    void summaries();
    void newSaveCounts();
    void newSaveKeepsOtherSlotsTheGameLoads();
    void documentEditsOnlyItsValues();
    void documentSavesASlotAsANewFile();
    void documentRefusesSlots_data();
    void documentRefusesSlots();
    void documentAsksBeforeOverwritingARewrittenSave();
    void documentSavesIntoGameSave_data();
    void documentSavesIntoGameSave();
    void documentRefusesToSaveIntoOtherFiles_data();
    void documentRefusesToSaveIntoOtherFiles();
};

void TestGameSave::recognises_data()
{
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<bool>("isSave");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<bool>("blank");

    QTest::newRow("four slots") << FourSlots() << true << "PPPP" << false;
    QTest::newRow("slots 2 and 4, the rest empty")
        << GameSaveBuilder().setSlotFrom(1, Loner(), 1, 2).setSlotFrom(3, Loner(), 2, 2).bytes() << true << "-P-P"
        << false;
    QTest::newRow("damaged primary, valid backup")
        << GameSaveBuilder().setSlotFrom(0, Loner(), 1, 1).damage(0, Copy::Primary).bytes() << true << "B---" << false;
    QTest::newRow("damaged backup") << GameSaveBuilder().setSlotFrom(0, Loner(), 1, 1).damage(0, Copy::Backup).bytes()
                                    << true << "P---" << false;
    QTest::newRow("both copies damaged, another slot whole") << GameSaveBuilder()
                                                                    .setSlotFrom(0, Loner(), 1, 1)
                                                                    .damage(0, Copy::Primary)
                                                                    .damage(0, Copy::Backup)
                                                                    .setSlotFrom(2, Loner(), 1, 1)
                                                                    .bytes()
                                                             << true << "--P-" << false;
    QTest::newRow("both copies of the only slot damaged") << GameSaveBuilder()
                                                                 .setSlotFrom(0, Loner(), 1, 1)
                                                                 .damage(0, Copy::Primary)
                                                                 .damage(0, Copy::Backup)
                                                                 .bytes()
                                                          << false << "----" << false;
    // A signature alone, or a checksum over the wrong bytes, is no slot.
    QTest::newRow("last signature missing")
        << GameSaveBuilder().setSlotFrom(0, Loner(), 1, 1).put(0, Copy::Primary, 0x2BB, "\x3B").bytes() << true
        << "B---" << false;
    QTest::newRow("another game's 8 KiB") << Bytes(StateBuilder::randomBytes(77, 8192)) << false << "----" << false;
    QTest::newRow("never written, zeros") << QByteArray(8192, '\0') << false << "----" << true;
    QTest::newRow("never written, 0xFF") << QByteArray(8192, '\xFF') << false << "----" << true;
    QTest::newRow("a slot over 0xFF") << GameSaveBuilder(0xFF).setSlotFrom(3, Loner(), 1, 1).bytes() << true << "---P"
                                      << false;
}

void TestGameSave::recognises()
{
    QFETCH(QByteArray, save);
    QFETCH(bool, isSave);
    QFETCH(QString, taken);
    QFETCH(bool, blank);
    QCOMPARE(IsGameSave(View(save)), isSave);
    QCOMPARE(Taken(save), taken);
    QCOMPARE(IsBlankBattery(View(save)), blank);
}

void TestGameSave::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("damaged");  // else Unsupported
    QTest::addColumn<int>("read");      // how many bytes of save the reading gives

    const QString none = "This file holds no saved game of Secret of Mana: none of its four slots passes the game's "
                         "own check.";
    const QString rzipOf = "This file holds no saved game of Secret of Mana: the game's battery save is 8192 bytes, "
                           "this file RetroArch's rzip of %1.";
    QTest::newRow("another game's 8 KiB") << Bytes(StateBuilder::randomBytes(77, 8192)) << none << false << 8192;
    QTest::newRow("never written") << QByteArray(8192, '\0') << none << false << 8192;
    QTest::newRow("one byte short") << FourSlots().left(8191)
                                    << "This file holds no saved game of Secret of Mana: the game's battery save is "
                                       "8192 bytes, this file 8191."
                                    << false << 0;
    QTest::newRow("with a header") << QByteArray(512, '\0') + FourSlots()
                                   << "This file holds no saved game of Secret of Mana: the game's battery save is "
                                      "8192 bytes, this file 8704."
                                   << false << 0;
    QTest::newRow("empty file") << QByteArray()
                                << "This file holds no saved game of Secret of Mana: the game's battery save is 8192 "
                                   "bytes, this file 0."
                                << false << 0;
    QTest::newRow("a save") << FourSlots() << QString() << false << 8192;
    QTest::newRow("a save in rzip") << RzipOf(FourSlots(), 8192) << QString() << false << 8192;
    QTest::newRow("another game's 8 KiB in rzip") << RzipOf(Bytes(StateBuilder::randomBytes(77, 8192)), 8192) << none
                                                  << false << 8192;
    QTest::newRow("a battery never written, in rzip") << RzipOf(QByteArray(8192, '\xFF'), 8192) << none << false
                                                      << 8192;
    QTest::newRow("rzip of 16 KiB") << RzipOf(FourSlots() + FourSlots(), 16384) << rzipOf.arg(16384) << false << 0;
    QTest::newRow("rzip of 8191 bytes") << RzipOf(FourSlots().left(8191), 8191) << rzipOf.arg(8191) << false << 0;
    // A RetroArch snapshot: its header's size is the state's, 329160 bytes.
    QTest::newRow("a RetroArch snapshot")
        << Read(QStringLiteral(QUERNWICK_STATE_FIXTURES "/bsnes-mercury/performance.state")) << rzipOf.arg(329160)
        << false << 0;
    QTest::newRow("rzip saying 8192, holding 16 KiB")
        << RzipOf(FourSlots() + FourSlots(), 8192)
        << "This file is RetroArch's rzip, damaged: a chunk is corrupt or larger than the chunk size." << true << 0;
    QTest::newRow("rzip cut short") << Fixture(RetroArchRzip).left(600)
                                    << "This file is RetroArch's rzip, damaged: a chunk runs past the end of the file."
                                    << true << 0;
    QTest::newRow("rzip being written") << RzipOf(FourSlots(), 0)
                                        << "This file is RetroArch's rzip, damaged: RetroArch has not finished "
                                           "writing it."
                                        << true << 0;
}

void TestGameSave::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(bool, damaged);
    QFETCH(int, read);
    QTemporaryDir dir;
    const GameSaveFile save = ReadGameSaveFile(Write(dir, "Game.srm", file));
    QCOMPARE(save.problem ? save.problem->message : QString(), message);
    if (save.problem)
        QCOMPARE(save.problem->kind, damaged ? StateProblem::Kind::Damaged : StateProblem::Kind::Unsupported);
    QCOMPARE(save.bytes.size(), std::size_t(read));
}

void TestGameSave::measuredFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("slotFormat");
    QTest::addColumn<int>("counted");  // byte 0x1FFE, which the ROM counts up on every start

    const QString plain = "Secret of Mana save";
    const QString rzip = "Secret of Mana save, rzip";
    QTest::newRow("written by quernwick-edit") << "slot2-from-demo.srm" << plain << "Secret of Mana save, slot 2"
                                               << 0x9E;
    QTest::newRow("RetroArch, bsnes-mercury") << RetroArchPlain << plain << "Secret of Mana save, slot 2" << 0x9F;
    QTest::newRow("RetroArch, save_file_compression") << RetroArchRzip << rzip
                                                      << "Secret of Mana save, slot 2, rzip" << 0x9F;
    QTest::newRow("ares") << "ares-126.ram" << plain << "Secret of Mana save, slot 2" << 0x9F;
    QTest::newRow("Mednafen, snes") << "mednafen-1.29-snes.srm" << plain << "Secret of Mana save, slot 2" << 0x9F;
    QTest::newRow("Mednafen, snes_faust") << "mednafen-1.29-snes_faust.srm" << plain << "Secret of Mana save, slot 2"
                                          << 0x9F;
}

// Each file a real emulator wrote back of the save it was given, read with the facts the
// fixtures' README gives: the given save, but for the byte the ROM counts up.
void TestGameSave::measuredFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    QFETCH(QString, slotFormat);
    QFETCH(int, counted);
    const GameSaveFile read = ReadGameSaveFile(BatteryFixture(name));
    QVERIFY2(!read.problem, qPrintable(read.problem ? read.problem->message : QString()));
    QCOMPARE(read.format.describe(), format);
    const QByteArray save = FromVector(read.bytes);
    QCOMPARE(save.size(), 8192);
    QCOMPARE(Taken(save), "PP--");
    for (const int at : {0x000, 0x1000}) {
        QCOMPARE(save.mid(at, 3), QByteArray("\xC5\xD2\x37", 3));
        QCOMPARE(save.mid(at + 0x2B7, 5), QByteArray("\x01\x02\x21\x73\x3A", 5));
    }
    for (const int at : {0x400, 0x1400}) {
        QCOMPARE(save.mid(at, 3), QByteArray("\xC5\xA5\x38", 3));
        QCOMPARE(save.mid(at + 0x003, 6), QByteArray("\xAC\x9B\xA8\x9E\xA3\x00", 6));
        QCOMPARE(save.mid(at + 0x06D, 3), QByteArray("\xF1\xFB\x09", 3));
        QCOMPARE(save.mid(at + 0x2B7, 5), QByteArray("\x02\x02\x21\x73\x3A", 5));
    }
    QCOMPARE(save.mid(0x2BC, 3), QByteArray("\xC6\xC7\xC8", 3));
    QCOMPARE(save.mid(0x800, 3), QByteArray("\x28\x29\x2A", 3));
    QCOMPARE(save.mid(0x1FFE, 2), QByteArray(1, char(counted)) + '\x01');
    QCOMPARE(LastLoadedSlot(read.bytes), std::optional<int>(1));
    QByteArray given = Fixture("slot2-from-demo.srm");
    given[0x1FFE] = char(counted);
    QCOMPARE(save, given);

    const StateBuffer slot = UnpackSlot(read, 1);
    QCOMPARE(slot.format.describe(), slotFormat);
    const PartyModel party = PartyModel::Read(slot);
    QCOMPARE(party.gold, 654321u);
    QCOMPARE(party.characters[0].name, "RANDI");
    QVERIFY(party.characters[0].present);
}

// An untouched slot of RetroArch's rzip, packed and written back, is the same 8192 bytes and the
// same file byte for byte: the unchanged chunk keeps its bytes.
void TestGameSave::rzipUntouchedSlotRoundTrip()
{
    QTemporaryDir dir;
    const QByteArray original = Fixture(RetroArchRzip);
    const QString path = Write(dir, "battery-copy.srm", original);
    const GameSaveFile read = ReadGameSaveFile(path);
    QVERIFY(!read.problem);
    for (const int slot : {0, 1}) {
        const StateBuffer state = UnpackSlot(read, slot);
        std::vector<std::uint8_t> save = read.bytes;
        PackEditedSlot(save, slot, state);
        QVERIFY(save == read.bytes);
        QString reason;
        QVERIFY2(WriteGameSaveFile(path, save, state.format, &reason), qPrintable(reason));
        QCOMPARE(Read(path), original);
    }
}

// A chunk compressed anew is what RetroArch writes: the plain file's 8192 bytes put into the rzip
// file's layer, with no chunk of it to keep, are RetroArch's rzip file byte for byte (its chunk
// size, and zlib at level 6).
void TestGameSave::rzipChunkAsRetroArchWritesIt()
{
    StateFormat layer = ReadGameSaveFile(BatteryFixture(RetroArchRzip)).format;
    QCOMPARE(layer.compression, Compression::Rzip);
    QCOMPARE(layer.rzipChunkSize, 131072u);
    QCOMPARE(layer.compressionLevel, 6);
    layer.rzipSource.reset();
    QTemporaryDir dir;
    const QString path = dir.filePath("battery-copy.srm");
    QString reason;
    QVERIFY2(WriteGameSaveFile(path, View(Fixture(RetroArchPlain)), layer, &reason), qPrintable(reason));
    QCOMPARE(Read(path), Fixture(RetroArchRzip));
}

// An edit of slot 2 of RetroArch's rzip through the document: saved in rzip, with the header
// RetroArch writes, holding the gold and the checksum changed in both copies and nothing else;
// the backup is the file as it was.
void TestGameSave::rzipSlotEdit()
{
    QTemporaryDir dir;
    QTemporaryDir backups;
    const QByteArray original = Fixture(RetroArchRzip);
    const QString path = Write(dir, "battery-copy.srm", original);
    SaveStateDocument document{StateBackups(backups.path())};
    QCOMPARE(document.openSlot(path, 1).result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.describe(), "Secret of Mana save, slot 2, rzip");
    QCOMPARE(document.party().gold, 654321u);
    PartyModel edited = document.party();
    QVERIFY(!SetFromText(edited, PartyValueNamed("gold"), "1000"));
    document.setParty(edited);
    Answers answers;
    QCOMPARE(document.save(answers, PartyWrites::ChangedValues).result, SaveOutcome::Result::Saved);

    const QByteArray after = Read(path);
    QCOMPARE(after.left(20), RzipHeaderOf8192);
    QCOMPARE(after.mid(24, 2), QByteArray("\x78\x9C", 2));  // zlib at its default level, 6
    const GameSaveFile read = ReadGameSaveFile(path);
    QVERIFY(!read.problem);
    QCOMPARE(read.format.describe(), "Secret of Mana save, rzip");
    const QByteArray save = FromVector(read.bytes);
    QCOMPARE(Differing(Fixture(RetroArchPlain), save),
             std::set<int>({0x401, 0x402, 0x46D, 0x46E, 0x46F, 0x1401, 0x1402, 0x146D, 0x146E, 0x146F}));
    // 1000 gold; the checksum 0x38A5 - (0xF1 + 0xFB + 0x09) + (0xE8 + 0x03 + 0x00) = 0x379B.
    for (const int at : {0x400, 0x1400}) {
        QCOMPARE(save.mid(at, 3), QByteArray("\xC5\x9B\x37", 3));
        QCOMPARE(save.mid(at + 0x06D, 3), QByteArray("\xE8\x03\x00", 3));
    }
    QCOMPARE(OnlyBackup(backups.path()), original);
    QCOMPARE(document.reload().result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.party().gold, 1000u);
}

// A snapshot's party into slot 3 of RetroArch's rzip: the file stays rzip, the count advanced
// from 2 to 3 in every slot the game loads.
void TestGameSave::rzipKeptByANewSave()
{
    QTemporaryDir dir;
    QTemporaryDir backups;
    const QString snapshot = Write(dir, "Game.zst", Bytes(StateBuilder::demoFile()));
    const QString path = Write(dir, "battery-copy.srm", Fixture(RetroArchRzip));
    SaveStateDocument document{StateBackups(backups.path())};
    QCOMPARE(document.open(snapshot).result, LoadOutcome::Result::Loaded);
    Answers answers;
    QCOMPARE(document.saveIntoGameSave(path, 2, answers, PartyWrites::ChangedValues).result,
             SaveOutcome::Result::Saved);
    QCOMPARE(Read(path).left(20), RzipHeaderOf8192);
    const GameSaveFile read = ReadGameSaveFile(path);
    QVERIFY(!read.problem);
    const QByteArray save = FromVector(read.bytes);
    QCOMPARE(Taken(save), "PPP-");
    for (const int at : {0x000, 0x1000})
        QCOMPARE(save.mid(at + 0x2B7, 2), QByteArray("\x01\x03", 2));
    for (const int at : {0x400, 0x1400})
        QCOMPARE(save.mid(at + 0x2B7, 2), QByteArray("\x02\x03", 2));
    for (const int at : {0x800, 0x1800})
        QCOMPARE(save.mid(at + 0x2B7, 2), QByteArray("\x03\x03", 2));
    QCOMPARE(save.mid(0x1FFE, 2), QByteArray("\x9F\x01", 2));
}

// One slot written out byte by byte: the Boy "RANDI" at level 21 with 123456 gold and two forge
// counters in the nibble block, its checksum summed by hand.
void TestGameSave::handBuiltSlot()
{
    GameSaveBuilder built;
    built.put(1, Copy::Primary, 0x003, QByteArray("\xAC\x9B\xA8\x9E\xA3\x00\xFF\xFF\xFF\xFF\xFF\xFF", 12))
        .put(1, Copy::Primary, 0x06D, QByteArray("\x40\xE2\x01", 3))  // gold, CC6A
        .put(1, Copy::Primary, 0x104, "\x14")                          // level minus one, E181
        .put(1, Copy::Primary, 0x283, "\x01")                          // party flag, E000
        .put(1, Copy::Primary, 0x0DB, "\x35")                          // CFB0 3, CFB1 5
        .sign(1, Copy::Primary);
    const QByteArray save = built.bytes();
    // 0xAC+0x9B+0xA8+0x9E+0xA3 + 6*0xFF + 0x40+0xE2+0x01 + 0x14 + 0x01 + 0x35 = 2711
    QCOMPARE(SlotChecksum(View(save).subspan(0x400, 0x2BC)), std::uint16_t(2711));
    QCOMPARE(save.mid(0x400, 3), QByteArray("\xC5\x97\x0A", 3));
    QCOMPARE(Taken(save), "-P--");

    const StateBuffer workRam = UnpackSlot(View(save), 1);
    QCOMPARE(workRam.format.describe(), "Secret of Mana save, slot 2");
    QCOMPARE(ReadByteAt(workRam, 0xCFB0), 3);
    QCOMPARE(ReadByteAt(workRam, 0xCFB1), 5);
    const PartyModel party = PartyModel::Read(workRam);
    QCOMPARE(party.gold, 123456u);
    QCOMPARE(party.characters[0].name, "RANDI");
    QVERIFY(party.characters[0].present);
    QCOMPARE(party.characters[0].shownLevel(), 21);
    QCOMPARE(party.weapons[0].forgeCounterA, 3);
    QCOMPARE(party.weapons[1].forgeCounterA, 5);
    QVERIFY(!party.characters[1].present);
}

// Packing what was unpacked gives the file back byte for byte, whatever its unused bytes hold.
void TestGameSave::untouchedSlotRoundTrip()
{
    const QByteArray save = FourSlots();
    for (int slot = 0; slot < GameSaveSlots; ++slot) {
        std::vector<std::uint8_t> packed = Vector(save);
        PackEditedSlot(packed, slot, UnpackSlot(View(save), slot));
        QCOMPARE(FromVector(packed), save);
    }
}

// Every value the editor changes, changed in a slot, survives the slot's packing and unpacking
// as it does in a snapshot: its bytes lie wholly in the ranges the game copies.
void TestGameSave::everyValueLiesInASlot()
{
    const StateBuffer snapshot = StateBuilder::demo();
    const QByteArray save = GameSaveBuilder().setSlotFrom(2, snapshot, 1, 1).bytes();
    const StateBuffer slot = UnpackSlot(View(save), 2);
    const PartyModel read = PartyModel::Read(snapshot);
    QVERIFY(PartyModel::Read(slot) == read);

    for (const PartyValue &value : PartyValues()) {
        if (value.isReadOnly())
            continue;
        PartyModel edited = read;
        const PartyValueData now = value.get(read);
        if (value.spelling == ValueSpelling::Name)
            value.put(edited, QStringLiteral("ABCDEF"));
        else if (value.spelling == ValueSpelling::Number)
            value.put(edited, value.number(read) == value.highest ? value.lowest : value.highest);
        else
            value.put(edited, std::get<std::int64_t>(now) == 0 ? std::int64_t(1) : std::int64_t(0));
        StateBuffer inSnapshot = snapshot;
        StateBuffer inSlot = slot;
        edited.writePart(inSnapshot, value.part);
        edited.writePart(inSlot, value.part);
        std::vector<std::uint8_t> packed = Vector(save);
        PackEditedSlot(packed, 2, inSlot);
        QVERIFY2(PartyModel::Read(UnpackSlot(packed, 2)) == PartyModel::Read(inSnapshot), qPrintable(value.name));
    }
}

void TestGameSave::summaries()
{
    QByteArray save = FourSlots();
    save = GameSaveBuilder(save).damage(3, Copy::Primary).bytes();
    // Slot 2 emptied: both its copies lose their signature and checksum.
    save.replace(0x400, 4, QByteArray(4, '\0'));
    save.replace(0x1400, 4, QByteArray(4, '\0'));
    const GameSaveSummary summary = SummariseGameSave(View(save));
    QCOMPARE(summary.lastLoaded, std::optional<int>(2));
    QStringList described;
    for (const SlotSummary &slot : summary.perSlot)
        described << DescribeSlot(slot);
    QCOMPARE(described, QStringList({"RANDI level 21, PRIMM level 20, POPOI level 19, gold 123456", "empty",
                                     "RANDI level 21, PRIMM level 20, POPOI level 19, gold 123456",
                                     "ZED level 5, gold 777, backup copy"}));
    QCOMPARE(LastLoadedSlot(View(GameSaveBuilder().setByte(0x1FFF, 4).bytes())), std::nullopt);
}

// A new save into a slot: the count after the first valid slot's, in both of the slot's counts,
// and in the file's count of every other valid slot, each still valid; the slot's copies as the
// game writes them.
void TestGameSave::newSaveCounts()
{
    struct Case {
        const char *name;
        QByteArray save;
        int slot;
        std::uint8_t count;
    };
    // Slot 1 empty: the first valid slot is slot 2, whose file count (7) is taken.
    const QByteArray twoSlots = GameSaveBuilder().setSlotFrom(1, Loner(), 3, 7).setSlotFrom(3, Loner(), 7, 7).bytes();
    const QByteArray at99 = GameSaveBuilder().setSlotFrom(0, Loner(), 99, 99).bytes();
    const QByteArray at255 = GameSaveBuilder().setSlotFrom(0, Loner(), 1, 255).bytes();
    for (const Case &c : {Case{"into an empty slot", twoSlots, 0, 8}, Case{"over a saved game", twoSlots, 1, 8},
                          Case{"after 99", at99, 1, 1}, Case{"after 255", at255, 1, 0},
                          Case{"the first save", QByteArray(8192, '\0'), 2, 1}}) {
        std::vector<std::uint8_t> save = Vector(c.save);
        SaveIntoSlot(save, c.slot, StateBuilder::demo());
        const QByteArray written = FromVector(save);
        // As the builder makes it from the same work RAM with those counts.
        const QByteArray expected = GameSaveBuilder(c.save).setSlotFrom(c.slot, StateBuilder::demo(), c.count, c.count).bytes();
        const int start = GameSaveBuilder::offsetOf(c.slot, Copy::Primary);
        QVERIFY2(written.mid(start, 0x2BC) == expected.mid(start, 0x2BC), c.name);
        QVERIFY2(written.mid(start + 0x1000, 0x2BC) == expected.mid(start + 0x1000, 0x2BC), c.name);
        for (int other = 0; other < GameSaveSlots; ++other) {
            if (other == c.slot || !TakenCopy(View(c.save), other))
                continue;
            for (const Copy copy : {Copy::Primary, Copy::Backup}) {
                const int at = GameSaveBuilder::offsetOf(other, copy);
                QVERIFY2(IsValidCopy(save, other, copy == Copy::Primary ? SlotCopy::Primary : SlotCopy::Backup), c.name);
                QVERIFY2(std::uint8_t(written[at + 0x2B8]) == c.count, c.name);
                // Its own count stays.
                QCOMPARE(written[at + 0x2B7], c.save[at + 0x2B7]);
            }
        }
    }
}

// Another slot the game loads from its backup gets the backup in both copies, with the new count;
// a slot with both copies damaged is left as it is, and so is every byte outside the slots.
void TestGameSave::newSaveKeepsOtherSlotsTheGameLoads()
{
    const QByteArray before = GameSaveBuilder(Bytes(StateBuilder::randomBytes(9, 8192)))
                                  .setSlotFrom(0, Loner(), 5, 5)
                                  .damage(0, Copy::Primary)
                                  .setSlotFrom(1, Loner(), 2, 5)
                                  .damage(1, Copy::Primary)
                                  .damage(1, Copy::Backup)
                                  .bytes();
    std::vector<std::uint8_t> save = Vector(before);
    SaveIntoSlot(save, 3, StateBuilder::demo());
    const QByteArray after = FromVector(save);

    QCOMPARE(Taken(after), "P--P");
    const QByteArray backup = after.mid(0x1000, 0x2BC);
    QCOMPARE(after.mid(0x000, 0x2BC), backup);
    QCOMPARE(int(backup[0x2B8]), 6);
    QCOMPARE(int(backup[0x2B7]), 5);
    // The rest of slot 1's backup as it was.
    QCOMPARE(backup.mid(3, 0x2B5), before.mid(0x1003, 0x2B5));
    // Outside slot 1's and slot 4's copies, nothing changed.
    for (const int k : Differing(before, after)) {
        const int inBlock = k % 0x400;
        const int slot = (k % 0x1000) / 0x400;
        QVERIFY2(inBlock < 0x2BC && (slot == 0 || slot == 3), qPrintable(QString::number(k, 16)));
    }
}

// An edit of slot 2 through the document writes exactly what the game's save routine would for
// the edited work RAM, into both copies, and nothing else; the backup holds the whole file.
void TestGameSave::documentEditsOnlyItsValues()
{
    QTemporaryDir dir;
    QTemporaryDir backups;
    const QByteArray before = FourSlots();
    const QString path = Write(dir, "Secret of Mana (USA).srm", before);
    SaveStateDocument document{StateBackups(backups.path())};
    QCOMPARE(document.openSlot(path, 1).result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.title(), "Secret of Mana (USA).srm, slot 2");
    QCOMPARE(document.describe(), "Secret of Mana save, slot 2");
    QCOMPARE(document.subject(), path);
    QVERIFY(document.abilities().keepsBackups);
    QVERIFY(document.abilities().takesSaveAs);
    QCOMPARE(document.party().gold, 777u);

    PartyModel edited = document.party();
    QVERIFY(!SetFromText(edited, PartyValueNamed("gold"), "654321"));
    document.setParty(edited);
    Answers answers;
    QCOMPARE(document.save(answers, PartyWrites::ChangedValues).result, SaveOutcome::Result::Saved);
    QVERIFY(answers.asked.isEmpty());
    QVERIFY(!document.isModified());

    const QByteArray after = Read(path);
    // The gold (CC6A at 0x06D) and the checksum, in both copies of slot 2 at 0x400 and 0x1400.
    QCOMPARE(Differing(before, after),
             std::set<int>({0x401, 0x402, 0x46D, 0x46E, 0x46F, 0x1401, 0x1402, 0x146D, 0x146E, 0x146F}));
    QCOMPARE(after.mid(0x46D, 3), QByteArray("\xF1\xFB\x09", 3));
    StateBuilder loner(21);
    loner.setName(0, QStringLiteral("ZED")).setLevel(0, 5, 300).setField(GoldField, 654321);
    QCOMPARE(after, GameSaveBuilder(before).setSlotFrom(1, loner.buffer(), 9, 9).bytes());

    QCOMPARE(OnlyBackup(backups.path()), before);
    // Read again, the slot holds the edit.
    QCOMPARE(document.reload().result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.party().gold, 654321u);
}

// Save As to a new name writes the whole save with the edited slot, as Save writes it into the
// file it was read from, and the document is the new file from then on.
void TestGameSave::documentSavesASlotAsANewFile()
{
    QTemporaryDir dir;
    QTemporaryDir backups;
    const QByteArray before = FourSlots();
    const auto edit = [](SaveStateDocument &document, const char *gold) {
        PartyModel edited = document.party();
        QVERIFY(!SetFromText(edited, PartyValueNamed("gold"), gold));
        document.setParty(edited);
    };
    Answers answers;
    const QString twin = Write(dir, "Twin.srm", before);
    SaveStateDocument saved{StateBackups(backups.path())};
    QCOMPARE(saved.openSlot(twin, 1).result, LoadOutcome::Result::Loaded);
    edit(saved, "654321");
    QCOMPARE(saved.save(answers, PartyWrites::ChangedValues).result, SaveOutcome::Result::Saved);

    const QString path = Write(dir, "Game.srm", before);
    SaveStateDocument document{StateBackups(backups.path())};
    QCOMPARE(document.openSlot(path, 1).result, LoadOutcome::Result::Loaded);
    edit(document, "654321");
    const QString chosen = dir.filePath("Copy.srm");
    QCOMPARE(document.saveAs(chosen, answers, PartyWrites::ChangedValues).result, SaveOutcome::Result::Saved);
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(Read(chosen), Read(twin));
    QCOMPARE(Read(path), before);
    QCOMPARE(document.path(), chosen);
    QCOMPARE(document.title(), "Copy.srm, slot 2");
    QVERIFY(!document.isModified());

    // Saved again, into the new file.
    edit(document, "5");
    QCOMPARE(document.save(answers, PartyWrites::ChangedValues).result, SaveOutcome::Result::Saved);
    QCOMPARE(Read(chosen).mid(0x46D, 3), QByteArray("\x05\x00\x00", 3));
    QCOMPARE(Read(path), before);
}

void TestGameSave::documentRefusesSlots_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty slot") << GameSaveBuilder().setSlotFrom(1, Loner(), 1, 1).bytes() << 2
                                << "Slot 3 of this save is empty: the game has no saved game there.";
    QTest::newRow("both copies damaged") << GameSaveBuilder()
                                                .setSlotFrom(1, Loner(), 1, 1)
                                                .setSlotFrom(0, Loner(), 1, 1)
                                                .damage(0, Copy::Primary)
                                                .damage(0, Copy::Backup)
                                                .bytes()
                                         << 0 << "Slot 1 of this save is empty: the game has no saved game there.";
    QTest::newRow("another game's 8 KiB") << Bytes(StateBuilder::randomBytes(77, 8192)) << 0
                                          << "This file holds no saved game of Secret of Mana: none of its four slots "
                                             "passes the game's own check.";
    QTest::newRow("a snapshot") << Bytes(StateBuilder::demoFile()) << 0
                                << "This file holds no saved game of Secret of Mana: the game's battery save is 8192 "
                                   "bytes, this file 266879.";
}

void TestGameSave::documentRefusesSlots()
{
    QFETCH(QByteArray, file);
    QFETCH(int, slot);
    QFETCH(QString, message);
    QTemporaryDir dir;
    SaveStateDocument document{StateBackups(dir.filePath("backups"))};
    const QString open = Write(dir, "open.srm", GameSaveBuilder().setSlotFrom(0, Loner(), 1, 1).bytes());
    QCOMPARE(document.openSlot(open, 0).result, LoadOutcome::Result::Loaded);
    const LoadOutcome loaded = document.openSlot(Write(dir, "Game.srm", file), slot);
    QCOMPARE(loaded.result, LoadOutcome::Result::Unsupported);
    QCOMPARE(loaded.message, message);
    // The open document stays.
    QCOMPARE(document.path(), open);
}

void TestGameSave::documentAsksBeforeOverwritingARewrittenSave()
{
    QTemporaryDir dir;
    const QString path = Write(dir, "Game.srm", FourSlots());
    SaveStateDocument document{StateBackups(dir.filePath("backups"))};
    QCOMPARE(document.openSlot(path, 3).result, LoadOutcome::Result::Loaded);
    QVERIFY(!document.isRewrittenAndWhole());
    // The emulator writes the battery file again, a second later.
    const QByteArray rewritten = GameSaveBuilder(FourSlots()).setSlotFrom(0, Loner(), 10, 10).bytes();
    Write(dir, "Game.srm", rewritten);
    const auto later = std::filesystem::last_write_time(FileSystemPath(path)) + std::chrono::seconds(1);
    std::filesystem::last_write_time(FileSystemPath(path), later);
    QVERIFY(document.isRewrittenAndWhole());

    PartyModel edited = document.party();
    edited.gold = 1;
    document.setParty(edited);
    struct No : Answers {
        bool overwriteChangedFile() override
        {
            asked << "overwrite";
            return false;
        }
    } no;
    QCOMPARE(document.save(no, PartyWrites::ChangedValues).result, SaveOutcome::Result::Declined);
    QCOMPARE(no.asked, QStringList({"overwrite"}));
    QCOMPARE(Read(path), rewritten);
}

void TestGameSave::documentSavesIntoGameSave_data()
{
    QTest::addColumn<QByteArray>("before");  // empty: no file
    QTest::addColumn<int>("count");

    QTest::newRow("new file") << QByteArray() << 1;
    QTest::newRow("never written, 0xFF") << QByteArray(8192, '\xFF') << 1;
    QTest::newRow("existing save") << FourSlots() << 10;
}

// --from: a snapshot's party into slot 2 as a new save, the file backed up first; a file that
// did not exist is a new save with the other slots empty and every unused byte 0.
void TestGameSave::documentSavesIntoGameSave()
{
    QFETCH(QByteArray, before);
    QFETCH(int, count);
    QTemporaryDir dir;
    QTemporaryDir backups;
    const QString snapshot = Write(dir, "Game.zst", Bytes(StateBuilder::demoFile()));
    const QString target = before.isEmpty() ? dir.filePath("Game.srm") : Write(dir, "Game.srm", before);
    SaveStateDocument document{StateBackups(backups.path())};
    QCOMPARE(document.open(snapshot).result, LoadOutcome::Result::Loaded);
    Answers answers;
    QCOMPARE(document.saveIntoGameSave(target, 1, answers, PartyWrites::ChangedValues).result,
             SaveOutcome::Result::Saved);
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(document.path(), snapshot);

    const QByteArray after = Read(target);
    QCOMPARE(after.size(), 8192);
    if (before.isEmpty() || before.startsWith('\xFF')) {
        QCOMPARE(after, GameSaveBuilder().setSlotFrom(1, StateBuilder::demo(), 1, 1).bytes());
        QCOMPARE(QDir(backups.path()).entryList({"*.bak"}).size(), before.isEmpty() ? 0 : 1);
        return;
    }
    // The first valid slot's count was 9: the new save's is 10, in every other slot too.
    QCOMPARE(int(after[0x400 + 0x2B7]), count);
    QCOMPARE(int(after[0x1400 + 0x2B8]), count);
    for (const int slot : {0, 2, 3}) {
        QCOMPARE(int(after[slot * 0x400 + 0x2B8]), count);
        QCOMPARE(int(after[0x1000 + slot * 0x400 + 0x2B8]), count);
    }
    QCOMPARE(Taken(after), "PPPP");
    QCOMPARE(PartyModel::Read(UnpackSlot(View(after), 1)), PartyModel::Read(StateBuilder::demo()));
    QCOMPARE(OnlyBackup(backups.path()), before);
}

void TestGameSave::documentRefusesToSaveIntoOtherFiles_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("detail");

    QTest::newRow("another game's 8 KiB") << Bytes(StateBuilder::randomBytes(77, 8192))
                                          << "This file holds no saved game of Secret of Mana: none of its four slots "
                                             "passes the game's own check.";
    QTest::newRow("a snapshot") << Bytes(StateBuilder::demoFile())
                                << "This file holds no saved game of Secret of Mana: the game's battery save is 8192 "
                                   "bytes, this file 266879.";
}

void TestGameSave::documentRefusesToSaveIntoOtherFiles()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    QTemporaryDir backups;
    const QString snapshot = Write(dir, "Game.zst", Bytes(StateBuilder::demoFile()));
    const QString path = Write(dir, "Other.srm", target);
    SaveStateDocument document{StateBackups(backups.path())};
    QCOMPARE(document.open(snapshot).result, LoadOutcome::Result::Loaded);
    Answers answers;
    const SaveOutcome saved = document.saveIntoGameSave(path, 0, answers, PartyWrites::ChangedValues);
    QCOMPARE(saved.result, SaveOutcome::Result::OtherKind);
    QCOMPARE(saved.detail, detail);
    QCOMPARE(Read(path), target);
    QVERIFY(QDir(backups.path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestGameSave)
#include "tst_game_save.moc"
