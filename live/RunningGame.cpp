#include "live/RunningGame.h"

LiveOutcome ReadRunningGame(RetroArchLink &link, StateBuffer &state)
{
    QByteArray ram;
    LiveOutcome read = link.readWorkRam(ram);
    if (!read.ok())
        return read;
    state = StateBuffer();
    state.bytes.assign(ram.begin(), ram.end());
    state.wram = {0, WorkRamSize};
    return read;
}

QString DescribeRunningGame(const RetroArchGame &game)
{
    return QStringLiteral("RetroArch %1, %2, running game").arg(game.version, game.system);
}

QString RetroArchSubject(const RetroArchAddress &address)
{
    return QStringLiteral("RetroArch at ") + address.toString();
}
