#pragma once
// Where a running RetroArch listens for network commands: a host and a UDP port, as a user
// types them ("HOST:PORT", "HOST", ":PORT", an IPv6 address in brackets).

#include <QString>

#include <optional>

struct RetroArchAddress {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 55355;  // RetroArch's own default

    // "HOST:PORT", with an IPv6 address in brackets.
    QString toString() const;
};

// The address in text; what is left out is the default's ("" is the default itself). None,
// with why in error, for anything else: an empty host or port, a port that is not 1 to 65535,
// a host with characters no host name or address has.
std::optional<RetroArchAddress> ParseRetroArchAddress(const QString &text, QString *error = nullptr);
