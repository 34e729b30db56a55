#pragma once
// Text helpers shared by the codecs and the dialogs.

#include <QString>

// The text with spaces appended up to length characters; never shortened.
QString PadRight(const QString &text, int length);
// The text with zeros put in front up to length characters; never shortened.
QString PadLeftZeros(const QString &text, int length);
// The text's words in lines of at most width characters (a longer word has a line of its own),
// the first line after indent, the others after hangingIndent, each ending in a newline.
QString WordWrapped(const QString &text, qsizetype width, const QString &indent = QString(),
                    const QString &hangingIndent = QString());
