// The link on the real thing: Debian's RetroArch running its bsnes-mercury Performance core
// headless (null drivers, network commands on a free port) on the project's own ROM, which
// make_rom.py writes and which fills work RAM with a known pattern and then idles. A second
// RetroArch runs no game. Each runs in a process group of its own, stopped whole at the end
// whatever happened. RetroArch missing is a failure, not a skip.

#include "HeadlessRetroArch.h"
#include "ScatteredEdit.h"

#include "live/RetroArchLink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

using Kind = LiveOutcome::Kind;

class TestRealRetroArch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void opensTheRunningGame();
    void readsTheWholeWorkRam();
    void writesExactlyTheChangedBytes_data();
    void writesExactlyTheChangedBytes();
    void nothingAnsweringIsToldInSeconds();
    void noGameIsRefused();

private:
    void togglePause();

    QTemporaryDir folder_;
    QString rom_;
    std::unique_ptr<HeadlessRetroArch> game_;
};

void TestRealRetroArch::initTestCase()
{
    QVERIFY(folder_.isValid());
    QString problem;
    rom_ = MakeRom(folder_.path(), &problem);
    QVERIFY2(!rom_.isEmpty(), qPrintable(problem));
    QVERIFY2(QFile::exists(RetroArchCore), qPrintable(RetroArchCore + QStringLiteral(" is missing: install libretro-bsnes-mercury-performance")));

    game_ = std::make_unique<HeadlessRetroArch>(folder_.filePath(QStringLiteral("game")), QStringList{QStringLiteral("-L"), RetroArchCore, rom_});
    const LiveOutcome up = game_->openWhenUp();
    QVERIFY2(up.ok(), qPrintable(up.message + QStringLiteral("\nRetroArch's log:\n") + game_->log()));

    // The ROM fills work RAM within its first second.
    QVERIFY2(game_->filled(), qPrintable(game_->log()));
}

void TestRealRetroArch::cleanupTestCase()
{
    game_.reset();
}

void TestRealRetroArch::togglePause()
{
    QUdpSocket socket;
    socket.writeDatagram(QByteArrayLiteral("PAUSE_TOGGLE"), QHostAddress::LocalHost, game_->port());
}

void TestRealRetroArch::opensTheRunningGame()
{
    RetroArchLink link(game_->address());
    const LiveOutcome outcome = link.open();
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(link.game().version, QStringLiteral("1.14.0"));
    QCOMPARE(link.game().system, QStringLiteral("super_nes"));
    QCOMPARE(link.game().contentName, RomName);
    QCOMPARE(link.game().crc32, RomCrc32);
    QVERIFY(link.game().playing);
    // Debian's RetroArch is built with achievements.
    QCOMPARE(link.memoryAccess(), MemoryAccess::CoreRam);
}

void TestRealRetroArch::readsTheWholeWorkRam()
{
    RetroArchLink link(game_->address());
    QVERIFY(link.open().ok());
    QByteArray workRam;
    QElapsedTimer clock;
    clock.start();
    const LiveOutcome outcome = link.readWorkRam(workRam);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    qInfo("all of work RAM read in %lld ms", clock.elapsed());
    QVERIFY2(workRam == FillPattern(), qPrintable(FirstDifference(workRam, FillPattern())));
}

void TestRealRetroArch::writesExactlyTheChangedBytes_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << false;
    QTest::newRow("paused") << true;
}

void TestRealRetroArch::writesExactlyTheChangedBytes()
{
    QFETCH(bool, paused);
    RetroArchLink link(game_->address());
    QVERIFY(link.open().ok());
    if (paused && link.game().playing) {
        togglePause();
        const QDeadlineTimer deadline(5000);
        while (link.game().playing && !deadline.hasExpired())
            QVERIFY(link.open().ok());
    }
    QCOMPARE(link.game().playing, !paused);

    QByteArray before;
    QVERIFY(link.readWorkRam(before).ok());
    const QByteArray after = ScatteredEdit(before);
    QElapsedTimer clock;
    clock.start();
    const LiveOutcome outcome = link.writeWorkRam(before, after);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    qInfo("written in %lld ms", clock.elapsed());

    // All 128 KiB again: the edited bytes changed and nothing else.
    QByteArray now;
    QVERIFY(link.readWorkRam(now).ok());
    QVERIFY2(now == after, qPrintable(FirstDifference(now, after)));
    QVERIFY(link.open().ok());
    QCOMPARE(link.game().playing, !paused);
}

void TestRealRetroArch::nothingAnsweringIsToldInSeconds()
{
    RetroArchLink link({QStringLiteral("127.0.0.1"), FreeUdpPort()});
    QElapsedTimer clock;
    clock.start();
    const LiveOutcome outcome = link.open();
    QCOMPARE(outcome.kind, Kind::NoAnswer);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void TestRealRetroArch::noGameIsRefused()
{
    HeadlessRetroArch menu(folder_.filePath(QStringLiteral("menu")), {QStringLiteral("--menu")});
    const LiveOutcome outcome = menu.openWhenUp();
    QVERIFY2(outcome.kind == Kind::NoGame, qPrintable(outcome.message + QStringLiteral("\nRetroArch's log:\n") + menu.log()));
}

QTEST_GUILESS_MAIN(TestRealRetroArch)
#include "tst_real_retroarch.moc"
