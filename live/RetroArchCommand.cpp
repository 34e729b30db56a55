/*
 * Builds the datagrams that read and write work RAM, and checks every outgoing datagram against
 * the fixed forms listed with MemoryAccess. ReadCommand and WriteCommand use either plain offsets
 * or bank-7E bus addresses, chosen through CommandAddress. UnsafeDatagramReason takes any datagram
 * apart token by token and returns the first rule it breaks. So a datagram built here is still
 * judged only by its text, not by the builder that made it.
 */
#include "live/RetroArchCommand.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace {

bool IsHex(QByteArrayView token)
{
    // An empty token passes, since all_of over nothing is true; Number rejects empty tokens before
    // calling this.
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool IsDecimal(QByteArrayView token)
{
    return std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number of at most digits characters; none for anything else (no sign, no 0x, no $).
std::optional<int> Number(QByteArrayView token, int digits, bool hex)
{
    // digits caps the length before conversion: 6 hex digits hold the largest bus address 7FFFFF,
    // and 5 decimal digits hold 16384. So toInt never sees a value that overflows int.
    if (token.isEmpty() || token.size() > digits || !(hex ? IsHex(token) : IsDecimal(token)))
        return std::nullopt;
    return token.toInt(nullptr, hex ? 16 : 10);
}

// The address a command names: the offset itself, or its place on the bus.
int CommandAddress(MemoryAccess access, int offset)
{
    // With CoreMemory, offset 0x1234 becomes 0x7E1234; with CoreRam it stays 0x1234.
    return access == MemoryAccess::CoreRam ? offset : WorkRamBusAddress + offset;
}

}  // namespace

QByteArray ReadCommandName(MemoryAccess access)
{
    return access == MemoryAccess::CoreRam ? QByteArrayLiteral("READ_CORE_RAM") : QByteArrayLiteral("READ_CORE_MEMORY");
}

QByteArray WriteCommandName(MemoryAccess access)
{
    return access == MemoryAccess::CoreRam ? QByteArrayLiteral("WRITE_CORE_RAM") : QByteArrayLiteral("WRITE_CORE_MEMORY");
}

QByteArray ReadCommand(MemoryAccess access, int offset, int count)
{
    // The address is lowercase hex without leading zeros and the count is decimal. CoreRam, offset
    // 0x100, 16 bytes give "READ_CORE_RAM 100 16".
    return ReadCommandName(access) + ' ' + QByteArray::number(CommandAddress(access, offset), 16) + ' '
           + QByteArray::number(count);
}

QByteArray WriteCommand(MemoryAccess access, int offset, QByteArrayView bytes)
{
    // toHex(' ') gives "ab cd", and only this part is upper-cased, to "AB CD". With no bytes the
    // command would end in a space, which UnsafeDatagramReason refuses.
    return WriteCommandName(access) + ' ' + QByteArray::number(CommandAddress(access, offset), 16) + ' '
           + bytes.toByteArray().toHex(' ').toUpper();
}

QString UnsafeDatagramReason(QByteArrayView datagram)
{
    // The length is checked first, so an overlong datagram is refused before its content is looked
    // at.
    if (datagram.size() > MaxDatagramBytes)
        return QStringLiteral("it is %1 bytes long; RetroArch reads at most %2").arg(datagram.size()).arg(MaxDatagramBytes);
    if (datagram.isEmpty())
        return QStringLiteral("it is empty");
    // Only 0x20 to 0x7E pass, which shuts out tabs, line ends and bytes above ASCII.
    const bool printable = std::all_of(datagram.begin(), datagram.end(), [](char c) { return c >= ' ' && c <= '~'; });
    if (!printable)
        return QStringLiteral("it holds a character other than printable ASCII and spaces (a tab or a line end)");
    // A trailing space would also leave an empty last token below; this test gives the more
    // telling reason first.
    if (datagram.endsWith(' '))
        return QStringLiteral("it ends in white space");
    // Splitting on single spaces turns a leading space or two spaces in a row into an empty token.
    const QList<QByteArray> tokens = datagram.toByteArray().split(' ');
    if (std::any_of(tokens.begin(), tokens.end(), [](const QByteArray &token) { return token.isEmpty(); }))
        return QStringLiteral("its words are not separated by single spaces");

    const QByteArray &name = tokens.front();
    // These three are complete as a single word; any further token is refused.
    if (name == "VERSION" || name == "GET_STATUS" || name == "PAUSE_TOGGLE")
        return tokens.size() == 1 ? QString() : QStringLiteral("%1 takes nothing after it").arg(QString::fromLatin1(name));

    const bool ram = name == "READ_CORE_RAM" || name == "WRITE_CORE_RAM";
    const bool memory = name == "READ_CORE_MEMORY" || name == "WRITE_CORE_MEMORY";
    if (!ram && !memory)
        return QStringLiteral("\"%1\" is not a command the link sends").arg(QString::fromLatin1(name.left(40)));
    if (tokens.size() < 3)
        return QStringLiteral("%1 needs an address and what to read or write").arg(QString::fromLatin1(name));
    // The address may have at most 6 hex digits, with no prefix.
    const std::optional<int> address = Number(tokens[1], 6, true);
    if (!address)
        return QStringLiteral("\"%1\" is no address in plain hex digits").arg(QString::fromLatin1(tokens[1].left(40)));
    // For the _MEMORY commands, bus address 7E0000 becomes offset 0. An address below the bank
    // gives a negative offset, which the range test at the end refuses.
    const int offset = ram ? *address : *address - WorkRamBusAddress;

    int count = 0;
    if (name.startsWith("READ")) {
        const std::optional<int> asked = Number(tokens[2], 5, false);
        // A read needs exactly three tokens and a decimal count from 1 to 16384.
        if (tokens.size() != 3 || !asked || *asked < 1 || *asked > MaxReadBytes)
            return QStringLiteral("a read takes a count from 1 to %1 in decimal").arg(MaxReadBytes);
        count = *asked;
    } else {
        // Every token after the address is one byte, so the byte count is the number of tokens
        // minus two.
        count = static_cast<int>(tokens.size()) - 2;
        const bool pairs = std::all_of(tokens.begin() + 2, tokens.end(),
                                       [](const QByteArray &token) { return token.size() == 2 && IsHex(token); });
        if (!pairs)
            return QStringLiteral("a write takes bytes of two hex digits each");
        if (count > MaxWriteBytes)
            return QStringLiteral("it writes %1 bytes; at most %2 go in one datagram").arg(count).arg(MaxWriteBytes);
    }
    // WRITE_CORE_RAM 1FFFF AB CD has offset 0x1FFFF plus 2, which is 0x20001, over 0x20000, so it
    // is refused. The sum cannot overflow, since offset is at most 0xFFFFFF and count at most
    // 16384.
    if (offset < 0 || offset + count > WorkRamSize)
        return QStringLiteral("it reaches past work RAM (%1 bytes from %2)")
            .arg(count)
            .arg(QString::fromLatin1(tokens[1]));
    return {};
}
