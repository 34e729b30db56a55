#pragma once
// The start of a run once the application object exists: the main window shown, a save state
// named at start opened, and what can wait until the window is on the screen done after.

#include <QString>

class TfmMain;

// Shows the window and opens stateFile when it is not empty, as a recent file would open.
// The pages not in front and the program's icon, drawn at every size the desktop asks
// for, follow the first paint.
void StartMainWindow(TfmMain &window, const QString &stateFile);
