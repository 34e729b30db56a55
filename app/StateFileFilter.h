#pragma once
// The one filter of the open and save dialogs, from the table of the files Quernwick opens.

#include <QString>

// First every file Quernwick opens, then each kind's own (ZSNES's under the caption given), then
// every file, in TFileDialog's "Description|patterns|..." form.
QString StateFileFilter(const QString &zsnesCaption);
