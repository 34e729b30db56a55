#pragma once
// One edit of the document's party as a step of Undo: the values it changed, each as it was
// before and after. Undoing puts back those values alone, onto the party as it is then.

#include "game/PartyModel.h"
#include "game/PartyValues.h"

#include <QUndoCommand>

class SaveStateDocument;

class PartyEdit : public QUndoCommand {
public:
    PartyEdit(SaveStateDocument &document, const QString &what, const PartyModel &before, const PartyModel &after);

    void undo() override;
    void redo() override;

private:
    SaveStateDocument &document_;
    ValueEdits before_;
    ValueEdits after_;
};
