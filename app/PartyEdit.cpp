/*
 * Stores one undo step that keeps only the changed party values, each as before and after; undo
 * and redo hand either set to the document.
 */
#include "app/PartyEdit.h"

#include "document/SaveStateDocument.h"

PartyEdit::PartyEdit(SaveStateDocument &document, const QString &what, const PartyModel &before, const PartyModel &after)
    : QUndoCommand(what), document_(document), after_(EditsBetween(before, after))
{
    // Each old value is read from the before model.
    for (const ValueEdit &edit : after_)
        before_.push_back({edit.value, edit.value->get(before)});
}

void PartyEdit::undo()
{
    document_.changeValues(before_);
}

void PartyEdit::redo()
{
    document_.changeValues(after_);
}
