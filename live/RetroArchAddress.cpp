/*
 * Parses a RetroArch address a person writes into host and port, and spells it back. Three forms
 * are told apart: an IPv6 address in brackets with an optional ":PORT", a bare IPv6 address with
 * no port, and a host name or IPv4 address with an optional ":PORT". A part left out keeps the
 * value the RetroArchAddress starts with.
 */
#include "live/RetroArchAddress.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

std::optional<RetroArchAddress> Refuse(QString *error, const QString &why)
{
    // The reason is stored only when the caller gave a place for it.
    if (error)
        *error = why;
    return std::nullopt;
}

bool IsHostName(const QString &host)
{
    // A name starts and ends with a letter or digit, with dots, hyphens and underscores only
    // inside: "a.b" passes, "-a" does not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9._-]*[A-Za-z0-9])?$"));
    return name.match(host).hasMatch();
}

bool IsIpv6Address(const QString &host)
{
    return QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
}

}  // namespace

QString RetroArchAddress::toString() const
{
    // A colon means IPv6, so brackets keep it apart from the port's colon: "::1" with port 1234
    // gives "[::1]:1234".
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(port);
}

std::optional<RetroArchAddress> ParseRetroArchAddress(const QString &text, QString *error)
{
    QString host;
    std::optional<QString> port;  // there when a colon announces one
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return Refuse(error, QStringLiteral("\"%1\": the address has no closing bracket").arg(text));
        host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (rest.startsWith(u':'))
            port = rest.mid(1);
        else if (!rest.isEmpty())
            return Refuse(error, QStringLiteral("\"%1\": only \":PORT\" may follow the address in brackets").arg(text));
        if (!IsIpv6Address(host))
            return Refuse(error, QStringLiteral("\"%1\" in brackets is no IPv6 address").arg(host));
    } else if (text.count(u':') > 1) {
        host = text;
        if (!IsIpv6Address(host))
            return Refuse(error, QStringLiteral("\"%1\" is no address (an IPv6 address with a port is written [ADDRESS]:PORT)").arg(text));
    } else {
        const qsizetype colon = text.indexOf(u':');
        host = colon < 0 ? text : text.left(colon);
        if (colon >= 0)
            port = text.mid(colon + 1);
        // An empty host, as in ":1234", is allowed and changes only the port.
        if (!host.isEmpty() && !IsHostName(host))
            return Refuse(error, QStringLiteral("\"%1\" is no host name or address").arg(host));
    }

    RetroArchAddress address;
    if (!host.isEmpty())
        address.host = host;
    if (port) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        // Text that is not 1 to 5 digits, an empty port included, becomes 0 so the range check
        // refuses it; "99999" passes the digits but not the range.
        const uint value = digits.match(*port).hasMatch() ? port->toUInt() : 0;
        if (value < 1 || value > 65535)
            return Refuse(error, QStringLiteral("\"%1\" is no port: a port is a number from 1 to 65535").arg(*port));
        address.port = static_cast<quint16>(value);
    }
    return address;
}
