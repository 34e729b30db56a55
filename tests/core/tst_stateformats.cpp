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
#include <QtEndian>

#include <functional>

using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> Bytes(const QByteArray &file)
{
    return {file.begin(), file.end()};
}

QByteArray AsQByteArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

StateReading Decode(const QByteArray &file)
{
    return DecodeState(Bytes(file));
}

const std::int32_t GoldAddress = FieldDefs[GoldField - 1].address;

QByteArray Snes9x(const QByteArray &signature = "#!s9xsnp:0011")
{
    return StateFiles::Snes9xStream(StateFiles::WorkRam(StateBuilder::demo()), signature);
}

QByteArray Replaced(QByteArray bytes, const QByteArray &before, const QByteArray &after)
{
    const qsizetype at = bytes.indexOf(before);
    if (at < 0)
        qFatal("fixture lacks %s", before.constData());
    return bytes.replace(at, before.size(), after);
}

QByteArray WithLittleEndian32(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

}  // namespace

class TestStateFormats : public QObject {
    Q_OBJECT

private slots:
    void recognisesEveryKind_data();
    void recognisesEveryKind();
    void workRamEndsWithTheRamBlock();
    void savingPutsTheLayersBack_data();
    void savingPutsTheLayersBack();
    void unknownContentIsReadAsZsnes();
    void damagedFiles_data();
    void damagedFiles();
    void otherEmulatorsStates_data();
    void otherEmulatorsStates();
    void wholeStates_data();
    void wholeStates();
    void rewrittenAndWhole();
};

void TestStateFormats::recognisesEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    for (const StateFiles::Kind &kind : StateFiles::Kinds())
        QTest::newRow(qPrintable(kind.name)) << kind.name;
}

void TestStateFormats::recognisesEveryKind()
{
    QFETCH(QString, kind);
    const StateFiles::Kind &files = StateFiles::KindNamed(kind);
    const StateBuffer demo = StateBuilder::demo();

    const StateReading reading = Decode(files.make(demo, false));
    QVERIFY2(reading.state, qPrintable(reading.problem.message));
    const StateBuffer &state = *reading.state;
    QCOMPARE(state.format.describe(), files.description);
    QCOMPARE(state.format.family, files.family);
    QCOMPARE(reading.family, files.family);

    const QByteArray workRam = StateFiles::WorkRam(demo);
    for (const std::int32_t address : {0, 0x7E2F, GoldAddress, 0x1FFFF})
        QCOMPARE(ReadByteAt(state, address), static_cast<std::uint8_t>(workRam[address]));
    QCOMPARE(GetFieldText(state, GoldField), "123456");
    for (int c = 0; c < CharacterCount; ++c)
        QVERIFY(IsCharacterPresent(state, c));
}

// Past the RAM block lie other blocks of the stream: they are no work RAM.
void TestStateFormats::workRamEndsWithTheRamBlock()
{
    StateBuffer state = *Decode(Snes9x()).state;
    const std::vector<std::uint8_t> before = state.bytes;
    QVERIFY(ReadByteAt(state, 0x1FFFF) != 0 || ReadByteAt(state, 0x1FFFE) != 0);
    QCOMPARE(ReadByteAt(state, 0x20000), 0u);
    QCOMPARE(ReadWordAt(state, 0x1FFFF), 0u);
    QCOMPARE(ReadLongAt(state, 0x1FFFD), 0u);
    QVERIFY(!WriteByteAt(state, 0x20000, 1));
    QVERIFY(!WriteWordAt(state, 0x1FFFF, 1));
    QVERIFY(WriteByteAt(state, 0x1FFFF, 1));
    QCOMPARE(std::mismatch(before.begin(), before.end(), state.bytes.begin()).first - before.begin(),
             state.wram.offset + 0x1FFFF);
}

void TestStateFormats::savingPutsTheLayersBack_data()
{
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
    QCOMPARE(AsQByteArray(EncodeState(state)), file);

    QVERIFY(PutField(state, 654321, 0, GoldField));
    const QByteArray edited = AsQByteArray(EncodeState(state));
    QCOMPARE(AsQByteArray(EncodeState(state)), edited);
    QByteArray expected = StateFiles::Decompressed(file);
    expected.replace(StateFiles::WorkRamOffset(expected) + GoldAddress, 3, QByteArray("\xF1\xFB\x09", 3));
    QCOMPARE(StateFiles::Decompressed(edited), expected);
}

void TestStateFormats::unknownContentIsReadAsZsnes()
{
    const StateBuffer random = StateBuilder::randomBytes(3, 5000);
    const QByteArray file = AsQByteArray(random.bytes);
    const StateReading reading = Decode(file);
    QVERIFY(reading.state);
    QCOMPARE(reading.state->format.describe(), "unrecognised, read as a ZSNES state");
    QCOMPARE(reading.family, StateFamily::Zsnes);
    QCOMPARE(reading.state->wram.offset, WramFileOffset);
    QCOMPARE(ReadByteAt(*reading.state, 4000 - WramFileOffset), static_cast<std::uint8_t>(file[4000]));
    QCOMPARE(AsQByteArray(EncodeState(*reading.state)), file);
}

void TestStateFormats::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    const QByteArray stream = Snes9x();
    const QByteArray gzip = StateFiles::Gzip(stream);
    const QByteArray rzip = StateFiles::Rzip(stream, 65536);
    const QString snes9x = "This snes9x save state is damaged: %1.";
    const QString retroArch = "This RetroArch save state is damaged: %1.";
    const QString tooLarge = "it would decompress to more than 16 MiB";

    QTest::newRow("gzip cut short") << gzip.left(gzip.size() / 2) << snes9x.arg("its compressed data ends too early");
    QTest::newRow("gzip corrupt") << Replaced(gzip, gzip.mid(1000, 8), QByteArray(8, '\xFF'))
                                  << snes9x.arg("its compressed data is corrupt");
    QTest::newRow("gzip past 16 MiB") << StateFiles::Gzip(QByteArray(16 * 1024 * 1024 + 1, 'x')) << snes9x.arg(tooLarge);
    QTest::newRow("rzip header cut short") << rzip.left(19) << retroArch.arg("its rzip header is cut short");
    QTest::newRow("rzip chunk size 0") << WithLittleEndian32(rzip, 8, 0)
                                       << retroArch.arg("its chunk size of 0 bytes makes no sense");
    QTest::newRow("rzip past 16 MiB") << WithLittleEndian32(rzip, 12, 16 * 1024 * 1024 + 1) << retroArch.arg(tooLarge);
    QTest::newRow("rzip chunk cut short") << rzip.left(rzip.size() - 10)
                                          << retroArch.arg("a chunk runs past the end of the file");
    QTest::newRow("rzip chunk missing") << rzip.left(20 + 4 + qFromLittleEndian<quint32>(rzip.constData() + 20))
                                        << retroArch.arg("it ends before all its chunks");
    QTest::newRow("rzip chunk larger than the chunk size")
        << WithLittleEndian32(rzip, 8, 4096) << retroArch.arg("a chunk is corrupt or larger than the chunk size");
    QTest::newRow("rzip longer than its chunks") << WithLittleEndian32(rzip, 12, static_cast<quint32>(stream.size() + 1))
                                                 << retroArch.arg("it ends before all its chunks");

    QTest::newRow("no RAM block") << Replaced(stream, "RAM:", "RAX:") << snes9x.arg("it has no RAM block");
    QTest::newRow("RAM block of the wrong size")
        << Replaced(stream, "RAM:131072:", "RAM:131071:")
        << snes9x.arg("its RAM block holds 131071 bytes instead of 131072");
    QTest::newRow("RAM block cut short") << stream.left(StateFiles::WorkRamOffset(stream) + 1000)
                                         << snes9x.arg("its RAM block is cut short");
    QTest::newRow("block cut short") << stream.left(30000) << snes9x.arg("block VRA runs past the end of the file");
    QTest::newRow("block length in the long form") << Replaced(stream, "VRA:065536:", "VRA:-65536:")
                                                   << snes9x.arg("block VRA has a length Quernwick can't follow");
    QTest::newRow("signature only") << QByteArray("#!s9xsnp:0011\n") << snes9x.arg("it has no RAM block");
    QTest::newRow("damaged stream in gzip") << StateFiles::Gzip(stream.left(30000))
                                            << snes9x.arg("block VRA runs past the end of the file");

    const QByteArray rastate = StateFiles::Rastate(stream);
    QTest::newRow("RASTATE block cut short") << rastate.left(200)
                                             << retroArch.arg("its MEM block runs past the end of the file");
    QTest::newRow("RASTATE without MEM") << Replaced(rastate, "MEM ", "MEX ") << retroArch.arg("it has no MEM block");
    QTest::newRow("damaged stream in RASTATE") << StateFiles::Rzip(Replaced(rastate, "RAM:", "RAX:"))
                                               << retroArch.arg("it has no RAM block");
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

    const QByteArray random = AsQByteArray(StateBuilder::randomBytes(8, 4000).bytes);
    QTest::newRow("bsnes") << "BST1" + random << "a bsnes save state";
    QTest::newRow("bsnes .bst") << QByteArray("\x00\x00\x22\x5A", 4) + random << "a standalone bsnes save state (.bst)";
    QTest::newRow("ZIP") << "PK\x03\x04" + random << "a ZIP archive";
    QTest::newRow("Mesen-S") << "MSS" + random << "a Mesen-S save state";
    QTest::newRow("bsnes in gzip") << StateFiles::Gzip("BST1" + random) << "a bsnes save state";
    QTest::newRow("another file in gzip") << StateFiles::Gzip(random) << "a gzip file that holds no snes9x save state";
    QTest::newRow("another core in RASTATE") << StateFiles::Rzip(StateFiles::Rastate(random))
                                             << "a RetroArch save state of another core";
    QTest::newRow("bsnes core in RASTATE") << StateFiles::Rastate("BST1" + random) << "a bsnes save state";
    QTest::newRow("another core in rzip") << StateFiles::Rzip(random) << "a RetroArch save state of another core";
    QTest::newRow("newer RASTATE") << Replaced(StateFiles::Rastate(Snes9x()), QByteArray("RASTATE\x01", 8),
                                               QByteArray("RASTATE\x02", 8))
                                   << "a RetroArch save state of a newer kind";
}

void TestStateFormats::otherEmulatorsStates()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, what);

    const StateReading reading = Decode(file);
    QVERIFY(!reading.state);
    QVERIFY(!reading.family);
    QCOMPARE(reading.problem.kind, StateProblem::Kind::Unsupported);
    QCOMPARE(reading.problem.message,
             "This is " + what + "; Quernwick reads ZSNES, snes9x and RetroArch (snes9x core) states.");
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
    QTest::newRow("ZSNES 1.51 as long as 1.42") << v143.left(CompleteStateSize) << false;
    QTest::newRow("unrecognised") << AsQByteArray(demo.bytes) << true;
    QTest::newRow("unrecognised, a byte longer") << AsQByteArray(demo.bytes) + 'x' << false;
    for (const QString kind : {"snes9x 0012, gzip", "RetroArch, rzip, RASTATE"})
        QTest::newRow(qPrintable(kind)) << StateFiles::KindNamed(kind).make(demo, false) << true;
}

void TestStateFormats::wholeStates()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, whole);
    QCOMPARE(IsWholeState(*Decode(file).state), whole);
}

// The watch's test on the file itself: newer than the time given, and whole; a stream that
// does not decode whole is not.
void TestStateFormats::rewrittenAndWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("state.000");
    const QByteArray gzip = StateFiles::KindNamed("snes9x 0012, gzip").make(StateBuilder::demo(), false);
    const auto write = [&path](const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };

    QVERIFY(write(gzip));
    const FileTime written = FileAge(path).value();
    QVERIFY(IsRewrittenAndWhole(path, std::nullopt));
    QVERIFY(IsRewrittenAndWhole(path, written - 1s));
    QVERIFY(!IsRewrittenAndWhole(path, written));
    QVERIFY(write(gzip.left(gzip.size() - 100)));
    QVERIFY(!IsRewrittenAndWhole(path, written - 1s));
    QVERIFY(!IsRewrittenAndWhole(dir.filePath("missing.000"), std::nullopt));

    QVERIFY(write(gzip));
    StateReading reading = ReadSaveState(path);
    QVERIFY(reading.state);
    QVERIFY(PutField(*reading.state, 7, 0, GoldField));
    QVERIFY(WriteSaveState(path, *reading.state));
    QCOMPARE(GetFieldText(*ReadSaveState(path).state, GoldField), "7");
    QCOMPARE(ReadSaveState(dir.filePath("missing.000")).problem.kind, StateProblem::Kind::Unreadable);
}

QTEST_GUILESS_MAIN(TestStateFormats)
#include "tst_stateformats.moc"
