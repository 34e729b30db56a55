#pragma once
// Text helpers shared by the codecs and the dialogs.

#include <QString>

// The text with spaces appended up to length characters; never shortened.
QString PadRight(const QString &text, int length);
// The text with zeros put in front up to length characters; never shortened.
QString PadLeftZeros(const QString &text, int length);
