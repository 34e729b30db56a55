#pragma once
// --retroarch[=HOST:PORT]: the game running in RetroArch in place of a file, for both tools.

#include "live/RetroArchAddress.h"

#include <QCommandLineOption>
#include <QString>

// The option; what names what the tool does with the game ("Reads the game running in RetroArch").
QCommandLineOption RetroArchOption(const QString &does);
// What --help says of it: what to turn on in RetroArch, and the port's risk.
QString RetroArchOptionHelp();

// Makes "--retroarch HOST:PORT" the "--retroarch=HOST:PORT" the parser takes, where the word
// after it is an address; leaves everything else, and everything after "--", as it is. argv
// then points at words kept for the rest of the run.
void JoinRetroArchAddress(int &argc, char **argv);
