// The game's battery save on the real thing: Debian's RetroArch running its bsnes-mercury
// Performance core headless loads the battery file put into its save folder, and writes it
// back when it quits. The project's ROM (battery/make_rom.py) copies battery RAM, as loaded,
// to work RAM 7E:2000-3FFF, then adds one to battery byte 0x1FFE and writes
// "QUERNWICK COPIED" at 7E:1FF0. The file given is battery/slot2-from-demo.srm: slots 1 and 2
// hold the demo's party, saved in that order, slot 2's gold then edited; every byte the game
// leaves alone holds its offset mod 251.
// RetroArch missing is a failure, not a skip.

#include "HeadlessRetroArch.h"

#include "live/RetroArchLink.h"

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
    QFile file(FixturePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestRealBattery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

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

    given_ = ReadFixture(QStringLiteral("battery/slot2-from-demo.srm"));
    QCOMPARE(given_.size(), BatterySize);
    const QString game = folder_.filePath(QStringLiteral("game"));
    QVERIFY(QDir().mkpath(game + QStringLiteral("/saves")));
    saveFile_ = game + QStringLiteral("/saves/") + BatteryRomName + QStringLiteral(".srm");
    QFile save(saveFile_);
    QVERIFY(save.open(QIODevice::WriteOnly));
    QCOMPARE(save.write(given_), qint64(BatterySize));
    save.close();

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
