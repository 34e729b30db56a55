#pragma once
// One edit of the document's party as a step of Undo: the party before and after it.

#include "game/PartyModel.h"

#include <QUndoCommand>

class SaveStateDocument;

class PartyEdit : public QUndoCommand {
public:
    PartyEdit(SaveStateDocument &document, const QString &what, PartyModel before, PartyModel after);

    void undo() override;
    void redo() override;

private:
    SaveStateDocument &document_;
    PartyModel before_;
    PartyModel after_;
};
