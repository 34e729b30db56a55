/*
 * Builds the one filter string of the open and save dialogs from FileFormats(). The entries are a
 * first one matching every kind's patterns, then one per kind with its patterns joined by ';',
 * then "All Files|*", all joined by '|'.
 */
#include "app/StateFileFilter.h"

#include "state/FileFormats.h"

#include <QStringList>

QString StateFileFilter(const QString &zsnesCaption)
{
    QStringList everyKind;
    QStringList entries;
    for (const FileFormat &format : FileFormats()) {
        const QString patterns = Patterns(format).join(u';');
        everyKind << patterns;
        entries << (format.family == StateFamily::Zsnes ? zsnesCaption : QString::fromUtf8(format.name)) + u'|'
                       + patterns;
    }
    entries.prepend(QStringLiteral("Save states and saves Quernwick opens|") + everyKind.join(u';'));
    entries << QStringLiteral("All Files|*");
    return entries.join(u'|');
}
