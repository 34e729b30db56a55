/*
 * Starts a real RetroArch with no display, sound or input, with network commands on a free local
 * port, and talks to it through RetroArchLink. The constructor writes retroarch.cfg and launches
 * it under dbus-run-session in a new process group. The tests then call openWhenUp() to wait until
 * it answers, filled() to wait for the ROM's pattern, and workRam() or writeWorkRam() to act on
 * the running game. stop(), which the destructor also calls, ends RetroArch and then the whole
 * group. The free functions build the test ROMs by running Python scripts and locate the fixture
 * files.
 */
#include "HeadlessRetroArch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUdpSocket>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

// The core is loaded from the libretro folder that the build names.
const QString RetroArchCore = QStringLiteral(QUERNWICK_LIBRETRO_DIR "/bsnes_mercury_performance_libretro.so");
const QString RomName = QStringLiteral("wram-pages");
const QString RomCrc32 = QStringLiteral("140678e7");
const QString BatteryRomName = QStringLiteral("battery-copy");
const QString PlayingRomName = QStringLiteral("wram-plays");

QByteArray FillPattern()
{
    QByteArray pattern(0x20000, '\0');
    for (int offset = 0; offset < pattern.size(); ++offset) {
        // The page is the middle byte of the offset. Offset 0x12345 is page 0x23; at 0x10000 or
        // above it is inverted, giving 0xDC.
        const int page = (offset & 0xFFFF) >> 8;
        pattern[offset] = static_cast<char>(offset < 0x10000 ? page : page ^ 0xFF);
    }
    return pattern;
}

QString FirstDifference(const QByteArray &found, const QByteArray &expected)
{
    // When the bytes agree up to the end of the shorter array, the offset reported is that array's
    // end; it is printed in hex.
    const auto [at, _] = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
    const qsizetype offset = at - found.begin();
    return QStringLiteral("%1 bytes; the first that differs is at offset %2").arg(found.size()).arg(offset, 0, 16);
}

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    // The probe is closed on return, which leaves the port free for RetroArch to bind.
    if (!probe.bind(QHostAddress::AnyIPv4, 0))
        qFatal("no free UDP port");
    return probe.localPort();
}

QString FixturePath(const QString &relative)
{
    // The build names the one script; the other fixtures are its neighbours.
    QDir fixtures = QFileInfo(QStringLiteral(QUERNWICK_MAKE_ROM)).absoluteDir();
    // The fixtures are the parent of the script's own folder.
    fixtures.cdUp();
    return fixtures.filePath(relative);
}

static QString RunRomScript(const QString &script, const QString &rom, QString *error, const QStringList &options = {})
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{script} + options + QStringList{rom});
    // The ROM's path is returned only if the script exits with status 0 within 30 seconds;
    // otherwise the error holds its standard error.
    if (python.waitForFinished(30000) && python.exitCode() == 0)
        return rom;
    if (error)
        *error = QStringLiteral("python3 %1 failed: %2 %3")
                     .arg(script, python.errorString(), QString::fromUtf8(python.readAllStandardError()));
    return {};
}

QString MakeRom(const QString &folder, QString *error)
{
    return RunRomScript(QStringLiteral(QUERNWICK_MAKE_ROM), QDir(folder).filePath(RomName + QStringLiteral(".sfc")), error);
}

QString MakePlayingRom(const QString &folder, QString *error)
{
    return RunRomScript(QStringLiteral(QUERNWICK_MAKE_ROM), QDir(folder).filePath(PlayingRomName + QStringLiteral(".sfc")), error,
                        {QStringLiteral("--plays")});
}

QString MakeBatteryRom(const QString &folder, QString *error)
{
    return RunRomScript(FixturePath(QStringLiteral("battery/make_rom.py")),
                        QDir(folder).filePath(BatteryRomName + QStringLiteral(".sfc")), error);
}

HeadlessRetroArch::HeadlessRetroArch(const QString &folder, const QStringList &content)
    : folder_(folder), port_(FreeUdpPort())
{
    // saves/ must exist before RetroArch starts, so that battery files placed there are found.
    QDir().mkpath(folder_ + QStringLiteral("/saves"));
    QFile config(folder_ + QStringLiteral("/retroarch.cfg"));
    if (!config.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(config.fileName()));
    // %1 is the command port and %2 the folder, so each instance keeps its saves, history and log
    // apart from the others.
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
    // Output and errors are merged into one file, so nothing has to read the pipe.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(folder_ + QStringLiteral("/retroarch.log"));
    // A group of its own: dbus-run-session, its bus and RetroArch are stopped together.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.start(QStringLiteral("dbus-run-session"),
                   QStringList{QStringLiteral("--"), QStringLiteral("retroarch"), QStringLiteral("--verbose"),
                               QStringLiteral("--config"), config.fileName()}
                       + content);
    // This waits only for dbus-run-session to start; RetroArch answering is left to openWhenUp().
    process_.waitForStarted();
}

bool HeadlessRetroArch::running()
{
    // A zero wait lets QProcess notice an exit it hasn't handled yet, so state() is current.
    process_.waitForFinished(0);
    return process_.state() == QProcess::Running;
}

QString HeadlessRetroArch::log()
{
    QFile file(folder_ + QStringLiteral("/retroarch.log"));
    // Only the last 4000 bytes are kept, enough for a failure message.
    QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000)) : QString();
    if (process_.error() == QProcess::FailedToStart)
        text += QStringLiteral("\ndbus-run-session did not start (%1): install dbus").arg(process_.errorString());
    else if (!running())
        text += QStringLiteral("\nRetroArch's session ended with status %1").arg(process_.exitCode());
    return text;
}

LiveOutcome HeadlessRetroArch::openWhenUp()
{
    const QDeadlineTimer deadline(20000);
    for (;;) {
        // Each attempt makes a new link with its own timing. Only NoAnswer is retried, and only
        // while the process runs and the 20 seconds last.
        RetroArchLink link(address(), RetroArchTiming{250, 1});
        const LiveOutcome outcome = link.open();
        if (outcome.kind != LiveOutcome::Kind::NoAnswer || !running() || deadline.hasExpired())
            return outcome;
    }
}

bool HeadlessRetroArch::filled()
{
    RetroArchLink link(address());
    if (!link.open().ok())
        return false;
    const QByteArray pattern = FillPattern();
    const QDeadlineTimer deadline(10000);
    QByteArray workRam;
    // Whole work RAM is reread until it matches the pattern or 10 seconds pass; a failed read ends
    // the wait at once.
    do {
        if (!link.readWorkRam(workRam).ok())
            return false;
    } while (workRam != pattern && !deadline.hasExpired());
    return workRam == pattern;
}

QByteArray HeadlessRetroArch::workRam() const
{
    RetroArchLink link(address());
    QByteArray ram;
    // qFatal aborts the whole test run.
    if (!link.open().ok() || !link.readWorkRam(ram).ok())
        qFatal("cannot read the running game's work RAM");
    return ram;
}

void HeadlessRetroArch::writeWorkRam(const QByteArray &before, const QByteArray &after) const
{
    RetroArchLink link(address());
    if (!link.open().ok() || !link.writeWorkRam(before, after).ok())
        qFatal("cannot write the running game's work RAM");
}

void HeadlessRetroArch::stop()
{
    const qint64 session = process_.processId();
    // QProcess gives 0 when there is no running process, so there is nothing to stop.
    if (session <= 0)
        return;
    // The session's children are listed as space-separated ids; only those named retroarch get
    // SIGTERM, leaving dbus-run-session to end by itself.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(session));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : children.readAll().split(' ')) {
            QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child)));
            // The split leaves an empty last element, which is skipped.
            if (!child.isEmpty() && name.open(QIODevice::ReadOnly) && name.readAll() == "retroarch\n")
                ::kill(pid_t(child.toInt()), SIGTERM);
        }
    }
    const pid_t group = pid_t(session);
    // Signal 0 only checks that some process of the group is still alive. A negative id addresses
    // the group, whose id is the session's because of setpgid(0, 0).
    if (!process_.waitForFinished(5000) || ::kill(-group, 0) == 0) {
        ::kill(-group, SIGKILL);
        process_.waitForFinished(2000);
    }
}
