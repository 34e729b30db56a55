/*
 * Works out which kind of file the open document was read from, and asks the two warnings about a
 * file that was written from outside the program. ChangedFileOf returns GameSave only for the
 * game-save format family; every other family counts as a save state. Each question returns true
 * for just one answer, Reload or Yes, so any other answer keeps the edits or turns down the
 * overwrite.
 */
#include "app/ChangedOutsideQuestions.h"

#include "document/SaveStateDocument.h"
#include "state/StateFormat.h"
#include "support/Dialogs.h"

ChangedFile ChangedFileOf(const SaveStateDocument &document)
{
    return document.state().format.family == StateFamily::GameSave ? ChangedFile::GameSave : ChangedFile::SaveState;
}

bool ReloadLosingEdits(QWidget *window, ChangedFile file)
{
    // The file's kind only changes the subject of the sentence. Of the two ReloadKeep answers,
    // only Reload returns true.
    return MessageBox::show(window, MessageBox::Kind::Warning,
                            QStringLiteral("%1 has changed from outside the program since it was loaded, and you have "
                                           "changes that are not saved.  Reload the new data and lose your changes, "
                                           "or keep your changes?")
                                .arg(file == ChangedFile::GameSave ? "The game's save file" : "The Save-State"),
                            MessageBox::Buttons::ReloadKeep)
           == MessageBox::Answer::Reload;
}

bool OverwriteChangedFile(QWidget *window, ChangedFile file)
{
    // The default button is No, so every answer except Yes returns false.
    return MessageBox::show(window, MessageBox::Kind::Warning,
                            file == ChangedFile::GameSave
                                ? "The game's save file has changed from outside the program.  If you save now, you "
                                  "might lose progress in the game.  Do you want to Overwrite the game's save?"
                                : "The Save-State has changed from outside the program.  If you save now, you might "
                                  "lose progress in the game.  Do you want to Overwrite the Save-State?",
                            MessageBox::Buttons::YesNoDefaultNo)
           == MessageBox::Answer::Yes;
}
