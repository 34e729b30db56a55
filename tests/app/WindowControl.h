#pragma once
// Finds a control of the main window by its name, as the window itself does; a test that
// names a control the window lacks stops at once with that name.

#include "app/MainWindow.h"
#include "support/rsEdit.h"

#include <QtGlobal>

template <typename T>
T *ControlOf(const TfmMain &window, const QString &name)
{
    auto *found = qobject_cast<T *>(window.findControl(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}
