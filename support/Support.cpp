#include "support/Support.h"

QString PadRight(const QString &text, int length)
{
    return text.size() >= length ? text : text.leftJustified(length, QLatin1Char(' '));
}

QString PadLeftZeros(const QString &text, int length)
{
    return text.size() >= length ? text : text.rightJustified(length, QLatin1Char('0'));
}
