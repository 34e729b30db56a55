#pragma once
// The questions about a file written from outside the program, shared by the watch and Save, so
// that pressing Enter or Escape on each of them in any order never overwrites what the emulator
// wrote since the file was read: keeping the edits and not overwriting are their defaults.

class QWidget;

// The file changed outside while the window holds unsaved edits: one question says both. True
// to read the file again, losing the edits ("Reload (lose my changes)"); false keeps them.
bool ReloadLosingEdits(QWidget *window);
// Whether to write over the file written from outside; No unless chosen.
bool OverwriteChangedFile(QWidget *window);
