/*
 * Turns RetroArch's raw answer datagrams into checked values and into words for the user.
 * ReadStatusAnswer reads GET_STATUS with one anchored pattern. AnswerBody cuts off a command's
 * echo and line end, so that IsRefusal and IsHexBytes judge only what was asked. The other helpers
 * shorten answers and name commands and bus addresses for messages. No state is kept beyond the
 * one compiled pattern.
 */
#include "live/RetroArchAnswers.h"

#include "live/RetroArchCommand.h"

#include <QRegularExpression>

#include <cctype>

std::optional<StatusAnswer> ReadStatusAnswer(const QByteArray &answer)
{
    // Anchored at both ends. The system group stops at the first comma, and the greedy name group
    // runs up to the last ",crc32=", so a name holding commas stays whole.
    static const QRegularExpression running(QStringLiteral("^GET_STATUS (PLAYING|PAUSED) ([^,]*),(.*),crc32=([0-9a-fA-F]+)$"));
    // An empty echo keeps the whole answer and drops only a trailing newline, so the pattern's $
    // never meets a line end.
    const QString line = QString::fromUtf8(AnswerBody(answer, {}));
    StatusAnswer said;
    // CONTENTLESS must be the whole line; anything after it falls through to the pattern and
    // fails.
    said.contentless = line == u"GET_STATUS CONTENTLESS";
    if (said.contentless)
        return said;
    const QRegularExpressionMatch match = running.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    said.game.playing = match.captured(1) == u"PLAYING";
    said.game.system = match.captured(2);
    said.game.contentName = match.captured(3);
    said.game.crc32 = match.captured(4);
    return said;
}

QString OtherGame(const RetroArchGame &before, const RetroArchGame &now)
{
    // When several things differ, the order decides which one is reported: name first, then
    // system, then CRC32. The CRC32 is compared as text, so the same hex in other letter case also
    // counts as different.
    if (now.contentName != before.contentName)
        return QStringLiteral("\"%1\" (GET_STATUS), not \"%2\" as before").arg(now.contentName, before.contentName);
    if (now.system != before.system)
        return QStringLiteral("\"%1\" for \"%2\" (GET_STATUS), not for \"%3\" as before").arg(now.contentName, now.system, before.system);
    if (now.crc32 != before.crc32)
        return QStringLiteral("\"%1\" with CRC32 %2 (GET_STATUS), not %3 as before: another revision or a patched copy of the game")
            .arg(now.contentName, now.crc32, before.crc32);
    return {};
}

QByteArray AnswerBody(const QByteArray &answer, const QByteArray &echo)
{
    // Cuts by length only, so the caller must already have checked that the answer starts with
    // echo.
    QByteArray body = answer.mid(echo.size());
    // Only one trailing '\n' is removed.
    if (body.endsWith('\n'))
        body.chop(1);
    return body;
}

bool IsRefusal(const QByteArray &body)
{
    // "-1" alone or followed by a space, so a body such as "-10" is not taken for a refusal.
    return body == "-1" || body.startsWith("-1 ");
}

bool IsHexBytes(const QByteArray &body, int count)
{
    // count bytes written as pairs with spaces between make count*3-1 characters: 3 bytes give "AB
    // CD EF", 8 characters. The product is taken in qsizetype so it cannot overflow int.
    if (count <= 0 || body.size() != qsizetype(count) * 3 - 1)
        return false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Positions 2, 5, 8, ... must be spaces and all others hex digits. The unsigned char cast
        // keeps isxdigit away from negative values.
        const bool ok = i % 3 == 2 ? body[i] == ' ' : std::isxdigit(static_cast<unsigned char>(body[i])) != 0;
        if (!ok)
            return false;
    }
    return true;
}

QString ShownAnswer(const QByteArray &answer)
{
    constexpr int Longest = 60;
    // Trimmed and cut to 60 characters; every control or non-ASCII byte becomes '?', so a line end
    // inside an answer shows as '?'.
    QByteArray line = answer.trimmed().left(Longest);
    for (char &c : line) {
        if (c < ' ' || c > '~')
            c = '?';
    }
    // The "..." is added only when the trimmed answer was longer than the 60 characters shown.
    return QString::fromLatin1(line) + (answer.trimmed().size() > Longest ? QStringLiteral("...") : QString());
}

QString CommandName(const QByteArray &datagram)
{
    const qsizetype space = datagram.indexOf(' ');
    // With no space the whole datagram is the name.
    return QString::fromLatin1(space < 0 ? datagram : datagram.left(space));
}

QString BusAddress(int offset)
{
    const int address = WorkRamBusAddress + offset;
    // Offset 0x0C40 gives 0x7E0C40, split into bank "7E" and "0c40", then upper-cased to
    // "7E:0C40".
    return QStringLiteral("%1:%2").arg(address >> 16, 2, 16, QLatin1Char('0')).arg(address & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}
