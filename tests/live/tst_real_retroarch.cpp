// The link on the real thing: Debian's RetroArch running its bsnes-mercury Performance core
// headless (null drivers, network commands on a free port) on the project's own ROM, which
// make_rom.py writes and which fills work RAM with a known pattern and then idles. A second
// RetroArch runs no game. Each runs in a process group of its own, stopped whole at the end
// whatever happened. RetroArch missing is a failure, not a skip.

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

namespace {

const QString RetroArchCore = QStringLiteral(QUERNWICK_LIBRETRO_DIR "/bsnes_mercury_performance_libretro.so");
const QString RomName = QStringLiteral("wram-pages");  // what RetroArch calls the content
const QString RomCrc32 = QStringLiteral("140678e7");   // of the ROM make_rom.py writes

// What the ROM leaves in work RAM: 7E:hhll holds hh, 7F:hhll holds hh XOR FF.
QByteArray FillPattern()
{
    QByteArray pattern(0x20000, '\0');
    for (int offset = 0; offset < pattern.size(); ++offset) {
        const int page = (offset & 0xFFFF) >> 8;
        pattern[offset] = static_cast<char>(offset < 0x10000 ? page : page ^ 0xFF);
    }
    return pattern;
}

QString FirstDifference(const QByteArray &found, const QByteArray &expected)
{
    const auto [at, _] = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
    const qsizetype offset = at - found.begin();
    return QStringLiteral("%1 bytes; the first that differs is at offset %2").arg(found.size()).arg(offset, 0, 16);
}

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0))
        qFatal("no free UDP port");
    return probe.localPort();
}

// One RetroArch, headless, with network commands on a port of its own; content is the ROM to
// run, or --menu for none. Its log goes to a file, so a full pipe never stops it.
class HeadlessRetroArch {
public:
    HeadlessRetroArch(const QString &folder, const QStringList &content) : folder_(folder), port_(FreeUdpPort())
    {
        QDir().mkpath(folder_ + QStringLiteral("/saves"));
        QFile config(folder_ + QStringLiteral("/retroarch.cfg"));
        if (!config.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(config.fileName()));
        const QString settings = QStringLiteral(
            "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\nmenu_driver = \"null\"\n"
            "network_cmd_enable = \"true\"\nnetwork_cmd_port = \"%1\"\n"
            "vrr_runloop_enable = \"true\"\n"  // the game's 60 frames a second, as on a screen
            "savestate_directory = \"%2/saves\"\nsavefile_directory = \"%2/saves\"\n"
            "libretro_directory = \"" QUERNWICK_LIBRETRO_DIR "\"\nlibretro_info_path = \"/usr/share/libretro/info\"\n"
            "core_info_cache_enable = \"false\"\nhistory_list_enable = \"false\"\n"
            "content_history_path = \"%2/history.lpl\"\n"
            "gamemode_enable = \"false\"\nsuspend_screensaver_enable = \"false\"\nconfig_save_on_exit = \"false\"\n")
                                     .arg(port_)
                                     .arg(folder_);
        config.write(settings.toUtf8());
        config.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder_);  // where RetroArch keeps core options
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_ + QStringLiteral("/config"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(folder_ + QStringLiteral("/retroarch.log"));
        // A group of its own: dbus-run-session, its bus and RetroArch are stopped together.
        process_.setChildProcessModifier([] { ::setpgid(0, 0); });
        process_.start(QStringLiteral("dbus-run-session"),
                       QStringList{QStringLiteral("--"), QStringLiteral("retroarch"), QStringLiteral("--verbose"),
                                   QStringLiteral("--config"), config.fileName()}
                           + content);
        process_.waitForStarted();
    }

    ~HeadlessRetroArch() { stop(); }

    quint16 port() const { return port_; }
    RetroArchAddress address() const { return {QStringLiteral("127.0.0.1"), port_}; }

    bool running()
    {
        process_.waitForFinished(0);
        return process_.state() == QProcess::Running;
    }

    // The end of its log, and how it ended if it did: for the message of a failed test.
    QString log()
    {
        QFile file(folder_ + QStringLiteral("/retroarch.log"));
        QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
        if (process_.error() == QProcess::FailedToStart)
            text += QStringLiteral("\ndbus-run-session did not start (%1): install dbus").arg(process_.errorString());
        else if (!running())
            text += QStringLiteral("\nRetroArch's session ended with status %1").arg(process_.exitCode());
        return text;
    }

    // What a link's open() says once RetroArch answers at all (within 20 seconds).
    LiveOutcome openWhenUp()
    {
        const QDeadlineTimer deadline(20000);
        for (;;) {
            RetroArchLink link(address(), RetroArchTiming{250, 1});
            const LiveOutcome outcome = link.open();
            if (outcome.kind != Kind::NoAnswer || !running() || deadline.hasExpired())
                return outcome;
        }
    }

    // RetroArch first, so that dbus-run-session sees it end, reaps it, stops its bus and ends
    // itself; whatever is left of the group after that is stopped whole.
    void stop()
    {
        const qint64 session = process_.processId();
        if (session <= 0)
            return;
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(session));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray &child : children.readAll().split(' ')) {
                QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child)));
                if (!child.isEmpty() && name.open(QIODevice::ReadOnly) && name.readAll() == "retroarch\n")
                    ::kill(pid_t(child.toInt()), SIGTERM);
            }
        }
        const pid_t group = pid_t(session);
        if (!process_.waitForFinished(5000) || ::kill(-group, 0) == 0) {
            ::kill(-group, SIGKILL);
            process_.waitForFinished(2000);
        }
    }

private:
    QString folder_;
    quint16 port_;
    QProcess process_;
};

}  // namespace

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
    rom_ = folder_.filePath(RomName + QStringLiteral(".sfc"));
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(QUERNWICK_MAKE_ROM), rom_});
    QVERIFY2(python.waitForFinished(30000) && python.exitCode() == 0,
             qPrintable(QStringLiteral("python3 make_rom.py failed: %1 %2").arg(python.errorString(), QString::fromUtf8(python.readAllStandardError()))));
    QVERIFY2(QFile::exists(RetroArchCore), qPrintable(RetroArchCore + QStringLiteral(" is missing: install libretro-bsnes-mercury-performance")));

    game_ = std::make_unique<HeadlessRetroArch>(folder_.filePath(QStringLiteral("game")), QStringList{QStringLiteral("-L"), RetroArchCore, rom_});
    const LiveOutcome up = game_->openWhenUp();
    QVERIFY2(up.ok(), qPrintable(up.message + QStringLiteral("\nRetroArch's log:\n") + game_->log()));

    // The ROM fills work RAM within its first second.
    RetroArchLink link(game_->address());
    QVERIFY(link.open().ok());
    const QByteArray pattern = FillPattern();
    const QDeadlineTimer deadline(10000);
    QByteArray workRam;
    do {
        QVERIFY2(link.readWorkRam(workRam).ok(), qPrintable(game_->log()));
    } while (workRam != pattern && !deadline.hasExpired());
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
