#pragma once
// Finds a control of the main window by its name, as the window itself does; a test that
// names a control the window lacks stops at once with that name.

#include "app/MainWindow.h"
#include "support/rsEdit.h"

#include <QtGlobal>

// The window's title as the window system shows it: "[*]" marks where "*" goes while the
// document has unsaved edits.
inline QString ShownTitle(const QWidget &window)
{
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

// A value entered in a box as a user enters it: typed in full, then taken as the box is left.
inline void Enter(TrsEdit *box, double value)
{
    box->setValue(value);
    box->commit();
}
inline void EnterText(TrsEdit *box, const QString &text)
{
    box->setText(text);
    box->commit();
}

template <typename T>
T *ControlOf(const TfmMain &window, const QString &name)
{
    auto *found = qobject_cast<T *>(window.findControl(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}
