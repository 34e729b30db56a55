#pragma once
// Helpers for the window's controls.

#include <QString>

class QWidget;

// An information box with the text and one OK button.
void ShowInfo(const QString &message);
// Blanks every value box, check list and check box inside container, depth first.
void ClearControls(QWidget *container);
