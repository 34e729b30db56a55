#include "app/PartyEdit.h"

#include "document/SaveStateDocument.h"

PartyEdit::PartyEdit(SaveStateDocument &document, const QString &what, PartyModel before, PartyModel after)
    : QUndoCommand(what), document_(document), before_(std::move(before)), after_(std::move(after))
{
}

void PartyEdit::undo()
{
    document_.setParty(before_);
}

void PartyEdit::redo()
{
    document_.setParty(after_);
}
