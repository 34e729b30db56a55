/*
 * Padding helpers return text that is already long enough as it is, and WordWrapped builds lines
 * greedily, one word at a time.
 */
#include "support/Support.h"

#include <QStringList>

QString PadRight(const QString &text, int length)
{
    return text.size() >= length ? text : text.leftJustified(length, QLatin1Char(' '));
}

QString PadLeftZeros(const QString &text, int length)
{
    // For example PadLeftZeros("7", 3) gives "007", and "1234" stays as it is.
    return text.size() >= length ? text : text.rightJustified(length, QLatin1Char('0'));
}

QString WordWrapped(const QString &text, qsizetype width, const QString &indent, const QString &hangingIndent)
{
    QString wrapped;
    QString line = indent;
    bool lineHasWords = false;
    // Width includes the indent. For example "aa bb cc" at width 5 gives "aa bb\ncc\n", and empty
    // text gives just the indent and a newline.
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!lineHasWords) {
            line += word;
        } else if (line.size() + 1 + word.size() <= width) {
            line += u' ' + word;
        } else {
            wrapped += line + u'\n';
            line = hangingIndent + word;
        }
        lineHasWords = true;
    }
    return wrapped + line + u'\n';
}
