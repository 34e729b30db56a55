#include "pages/EditorPage.h"

#include "support/rsEdit.h"

#include <algorithm>

EditorPage::EditorPage(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void EditorPage::build()
{
    if (built_)
        return;
    built_ = true;
    create();
    // Controls made inside a page already on the screen do not show by themselves (its popup
    // menus are windows of their own and wait for their buttons).
    if (isVisible()) {
        for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow() && !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
                control->show();
    }
}

void EditorPage::load(const PartyModel &party, Reading reading)
{
    shown_ = party;
    shownOnce_ = true;
    showing_ = true;
    reading_ = reading;
    showParty(party, reading);
    showing_ = false;
}

void EditorPage::commit(const PartyValue &value, const PartyValueData &given, const QString &what)
{
    if (showing_ || !shownOnce_)
        return;
    PartyModel after = shown_;
    if (value.set(after, given) || after == shown_) {
        // A refused or idle change leaves the controls showing the party as it is.
        load(shown_, Reading::Edited);
        return;
    }
    emit edited(what, after);
}

void EditorPage::bindNumber(TrsEdit *box, const PartyValue &value)
{
    box->setMinValue(static_cast<double>(value.lowest));
    box->setMaxValue(static_cast<double>(value.highest));
    connect(box, &TrsEdit::committed, this, [this, box, &value] {
        commit(value, PartyValueData(std::int64_t(box->intValue())),
               box->statusTip().isEmpty() ? value.name : box->statusTip());
    });
}

bool EditorPage::keepsTyping(const TrsEdit *box) const
{
    return reading_ == Reading::GameRan && box->isModified() && box->window()->focusWidget() == box;
}

void EditorPage::showNumber(TrsEdit *box, std::int64_t number) const
{
    if (keepsTyping(box))
        return;
    // As the box holds it: within its limits.
    double held = static_cast<double>(number);
    if (box->options() & TrsEdit::soMinMaxUsed)
        held = std::clamp(held, box->minValue(), box->maxValue());
    if (reading_ == Reading::Anew || box->value() != held)
        box->setValue(held);
}
