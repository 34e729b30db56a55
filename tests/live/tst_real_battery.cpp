// The game's battery save on the real thing: Debian's RetroArch running its bsnes-mercury
// Performance core headless loads a battery file quernwick-edit wrote into its save folder, and
// writes it back when it quits. The project's ROM (battery/make_rom.py) copies battery RAM, as
// loaded, to work RAM 7E:2000-3FFF, then adds one to battery byte 0x1FFE and writes
// "QUERNWICK COPIED" at 7E:1FF0. The file is written as battery/regenerate.sh writes the one the
// emulators were measured with (battery/slot2-from-demo.srm): slot 1 from the demo state into a
// new file, every byte outside slot 1 then set to its offset mod 251 (0x1FFF to 1), slot 2 from
// the demo state, then slot 2's gold edited.
// RetroArch missing is a failure, not a skip.

#include "HeadlessRetroArch.h"
#include "ProgramRun.h"
#include "TestFiles.h"

#include "live/RetroArchLink.h"
#include "state/ZSTproc.h"
#include "tools/StateBuilder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int CopyAt = 0x2000;  // work RAM 7E:2000
constexpr int BatterySize = 0x2000;
constexpr int MarkerAt = 0x1FF0;  // work RAM 7E:1FF0
const QByteArray Marker = QByteArrayLiteral("QUERNWICK COPIED");

QByteArray ReadFixture(const QString &relative)
{
    return Read(FixturePath(relative));
}

// quernwick-edit's arguments, and why it failed if it did.
QString EditFailure(const QStringList &arguments)
{
    const ProgramRun edit = RunProgram(QStringLiteral(QUERNWICK_EDIT), arguments);
    if (edit.exitCode == 0)
        return {};
    return QStringLiteral("quernwick-edit %1: status %2, %3")
        .arg(arguments.join(QLatin1Char(' ')), QString::number(edit.exitCode), edit.err);
}

// Every byte outside slot 1's two copies tells its offset; 0x1FFF, the slot last loaded, is 1.
QString PatternUnusedBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    QByteArray save = file.readAll();
    for (int offset = 0; offset < save.size(); ++offset) {
        const bool inSlot1 = offset < 0x2BC || (offset >= 0x1000 && offset < 0x12BC);
        if (!inSlot1)
            save[offset] = char(offset % 251);
    }
    save[0x1FFF] = 1;
    if (!file.seek(0) || file.write(save) != save.size())
        return file.errorString();
    return {};
}

}  // namespace

class TestRealBattery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void writesTheMeasuredSave();
    void loadsTheGivenBytes_data();
    void loadsTheGivenBytes();
    void loadsTheWholeFile();
    // Last: it stops RetroArch.
    void writesTheFileBackPlainOnQuitting();

private:
    QTemporaryDir folder_;
    QString saveFile_;
    QByteArray given_;
    QByteArray copy_;  // the ROM's copy of battery RAM, from work RAM
    std::unique_ptr<HeadlessRetroArch> game_;
};

void TestRealBattery::initTestCase()
{
    QVERIFY(folder_.isValid());
    QString problem;
    const QString rom = MakeBatteryRom(folder_.path(), &problem);
    QVERIFY2(!rom.isEmpty(), qPrintable(problem));
    QVERIFY2(QFile::exists(RetroArchCore), qPrintable(RetroArchCore + QStringLiteral(" is missing: install libretro-bsnes-mercury-performance")));

    const QString game = folder_.filePath(QStringLiteral("game"));
    QVERIFY(QDir().mkpath(game + QStringLiteral("/saves")));
    saveFile_ = game + QStringLiteral("/saves/") + BatteryRomName + QStringLiteral(".srm");
    const QString demo = folder_.filePath(QStringLiteral("demo.zst"));
    const StateBuffer demoState = StateBuilder::demoFile();
    QVERIFY(SaveStateFile(demo, demoState, demoState.length()));
    QString failure = EditFailure({QStringLiteral("--slot"), QStringLiteral("1"), saveFile_, QStringLiteral("--from"), demo});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = PatternUnusedBytes(saveFile_);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = EditFailure({QStringLiteral("--slot"), QStringLiteral("2"), saveFile_, QStringLiteral("--from"), demo});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = EditFailure({QStringLiteral("--slot"), QStringLiteral("2"), saveFile_, QStringLiteral("gold=654321")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    given_ = Read(saveFile_);
    QCOMPARE(given_.size(), BatterySize);

    game_ = std::make_unique<HeadlessRetroArch>(game, QStringList{QStringLiteral("-L"), RetroArchCore, rom});
    const LiveOutcome up = game_->openWhenUp();
    QVERIFY2(up.ok(), qPrintable(up.message + QStringLiteral("\nRetroArch's log:\n") + game_->log()));

    // The ROM copies battery RAM in its first frame.
    RetroArchLink link(game_->address());
    QVERIFY(link.open().ok());
    QCOMPARE(link.game().contentName, BatteryRomName);
    QByteArray workRam;
    const QDeadlineTimer deadline(10000);
    do {
        const LiveOutcome read = link.readWorkRam(workRam);
        QVERIFY2(read.ok(), qPrintable(read.message));
    } while (workRam.mid(MarkerAt, Marker.size()) != Marker && !deadline.hasExpired());
    QVERIFY2(workRam.mid(MarkerAt, Marker.size()) == Marker, qPrintable(game_->log()));
    copy_ = workRam.mid(CopyAt, BatterySize);
}

void TestRealBattery::cleanupTestCase()
{
    game_.reset();
}

// What the emulators were measured with: a change to how quernwick-edit writes shows here first.
void TestRealBattery::writesTheMeasuredSave()
{
    const QByteArray measured = ReadFixture(QStringLiteral("battery/slot2-from-demo.srm"));
    QVERIFY2(given_ == measured, qPrintable(FirstDifference(given_, measured)));
}

void TestRealBattery::loadsTheGivenBytes_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("slot 1: signature, checksum 37D2") << 0x000 << QByteArray::fromHex("c5d237");
    QTest::newRow("slot 1: its count 1, the file's 2, map, end signature") << 0x2B7 << QByteArray::fromHex("010221733a");
    QTest::newRow("past slot 1: offsets mod 251") << 0x2BC << QByteArray::fromHex("c6c7c8");
    QTest::newRow("slot 2: signature, checksum 38A5") << 0x400 << QByteArray::fromHex("c5a538");
    QTest::newRow("slot 2: the Boy's name, RANDI") << 0x403 << QByteArray::fromHex("ac9ba89ea300");
    QTest::newRow("slot 2: gold 654321, as edited") << 0x46D << QByteArray::fromHex("f1fb09");
    QTest::newRow("slot 2: counts 2 and 2, map, end signature") << 0x6B7 << QByteArray::fromHex("020221733a");
    QTest::newRow("slot 2: the backup copy") << 0x1400 << QByteArray::fromHex("c5a538ac9ba89ea300");
    QTest::newRow("slot 2: the backup copy's gold") << 0x146D << QByteArray::fromHex("f1fb09");
    QTest::newRow("empty slot 3: offsets mod 251") << 0x800 << QByteArray::fromHex("28292a");
    QTest::newRow("0x1FFE as loaded, before the ROM's +1; slot last loaded") << 0x1FFE << QByteArray::fromHex("9e01");
}

void TestRealBattery::loadsTheGivenBytes()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QCOMPARE(copy_.mid(offset, bytes.size()).toHex(), bytes.toHex());
}

void TestRealBattery::loadsTheWholeFile()
{
    QVERIFY2(copy_ == given_, qPrintable(FirstDifference(copy_, given_)));
}

void TestRealBattery::writesTheFileBackPlainOnQuitting()
{
    game_->stop();
    QFile save(saveFile_);
    QVERIFY(save.open(QIODevice::ReadOnly));
    const QByteArray written = save.readAll();
    QCOMPARE(written.size(), BatterySize);
    QCOMPARE(written.mid(0x1FFE).toHex(), QByteArrayLiteral("9f01"));  // the ROM's +1, saved
    QByteArray expected = given_;
    expected[0x1FFE] = char(0x9F);
    QVERIFY2(written == expected, qPrintable(FirstDifference(written, expected)));
    const QByteArray fixture = ReadFixture(QStringLiteral("battery/retroarch-1.14-bsnes-mercury-performance.srm"));
    QVERIFY2(written == fixture, qPrintable(FirstDifference(written, fixture)));
}

QTEST_GUILESS_MAIN(TestRealBattery)
#include "tst_real_battery.moc"
