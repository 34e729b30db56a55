#pragma once
// A RetroArch of the tests' own: Debian's RetroArch, headless (null drivers, network commands on
// a free port), in a process group of its own that is stopped whole at the end whatever happened;
// with the project's own ROM, which make_rom.py writes and which fills work RAM with a known
// pattern and then idles, or with no game at all. Its battery files are in FOLDER/saves,
// named after the content (ROMNAME.srm): one put there before the start is the one it loads.

#include "live/RetroArchLink.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

extern const QString RetroArchCore;
extern const QString RomName;   // what RetroArch calls the content
extern const QString RomCrc32;  // of the ROM make_rom.py writes
extern const QString BatteryRomName;  // of the ROM battery/make_rom.py writes

// What the ROM leaves in work RAM: 7E:hhll holds hh, 7F:hhll holds hh XOR FF.
QByteArray FillPattern();
QString FirstDifference(const QByteArray &found, const QByteArray &expected);
quint16 FreeUdpPort();
// Writes the ROM into the folder with make_rom.py; its path, or why not in error.
QString MakeRom(const QString &folder, QString *error);
// The ROM of make_rom.py --plays: the pattern, then each frame what the bits of 7E:0000 ask
// (1 gold up by one, 2 gold held at 777, 4 the Boy's hit points down by one).
QString MakePlayingRom(const QString &folder, QString *error);
extern const QString PlayingRomName;
// The same with battery/make_rom.py, whose ROM copies battery RAM, as loaded, into work RAM.
QString MakeBatteryRom(const QString &folder, QString *error);
// A file among the test fixtures (tests/core/fixtures), by its path there.
QString FixturePath(const QString &relative);

// One RetroArch, headless, with network commands on a port of its own; content is the ROM to
// run, or --menu for none. Its log goes to a file, so a full pipe never stops it.
class HeadlessRetroArch {
public:
    HeadlessRetroArch(const QString &folder, const QStringList &content);
    ~HeadlessRetroArch() { stop(); }

    quint16 port() const { return port_; }
    RetroArchAddress address() const { return {QStringLiteral("127.0.0.1"), port_}; }
    bool running();
    // The end of its log, and how it ended if it did: for the message of a failed test.
    QString log();
    // What a link's open() says once RetroArch answers at all (within 20 seconds).
    LiveOutcome openWhenUp();
    // Once up with the ROM: waits until the ROM has filled work RAM (within 10 seconds).
    bool filled();
    // The whole of work RAM as the game holds it now, and a write of what differs between
    // before and after; a test that can't reach the game stops there.
    QByteArray workRam() const;
    void writeWorkRam(const QByteArray &before, const QByteArray &after) const;
    // RetroArch first, so that dbus-run-session sees it end, reaps it, stops its bus and ends
    // itself; whatever is left of the group after that is stopped whole.
    void stop();

private:
    QString folder_;
    quint16 port_;
    QProcess process_;
};
