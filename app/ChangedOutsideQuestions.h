#pragma once
// The questions about a file written from outside the program, shared by the watch and Save, so
// that pressing Enter or Escape on each of them in any order never overwrites what the emulator
// wrote since the file was read: keeping the edits and not overwriting are their defaults.

#include <cstdint>

class QWidget;
class SaveStateDocument;

// What the changed file is: an emulator's save state, or the game's own battery save.
enum class ChangedFile : std::uint8_t { SaveState, GameSave };
// What the open document's file is: a slot of the game's save, or a save state.
ChangedFile ChangedFileOf(const SaveStateDocument &document);

// The file changed outside while the window holds unsaved edits: one question says both. True
// to read the file again, losing the edits ("Reload (lose my changes)"); false keeps them.
bool ReloadLosingEdits(QWidget *window, ChangedFile file);
// Whether to write over the file written from outside; No unless chosen.
bool OverwriteChangedFile(QWidget *window, ChangedFile file);
