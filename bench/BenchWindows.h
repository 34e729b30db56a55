#pragma once
// The two windows the benchmark shows: the editor's, and the bare Qt main window it is
// measured against (a menu bar with the editor's four menus, six empty tabs and a status
// bar). Both are shown the same way and waited for until their first paint.

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The bare window, built as the editor builds its own.
std::unique_ptr<QWidget> MakeBareWindow();

// Shows the window, by show when it is given (as the program's own start shows it), and
// returns once the window has painted itself for the first time.
void ShowUntilPainted(QWidget &window, const std::function<void()> &show = {});

// For the start-up figures: the whole life of a process that shows the window ("editor" or
// "bare"), opening stateFile in the editor when it is given. Once the window has painted, it
// prints the process's peak memory in KiB on stdout and ends.
int RunShownWindowProcess(int argc, char *argv[], const QString &which, const QString &stateFile);
