/*
 * Shows a plain OK information box and resets the values inside a widget tree. ClearControls walks
 * the tree depth first, blocks each control's signals while it is blanked, and picks what to blank
 * by the control's type.
 */
#include "support/Controls.h"

#include "support/Dialogs.h"
#include "support/rsEdit.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSignalBlocker>

void ShowInfo(const QString &message)
{
    MessageBox::show(nullptr, MessageBox::Kind::Information, message, MessageBox::Buttons::Ok);
}

void ClearControls(QWidget *container)
{
    if (!container)
        return;
    for (QObject *child : container->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control)
            continue;
        // Children are blanked before their parent, so the parent's signal blocker is not yet in
        // place while they change.
        ClearControls(control);
        // Blanking is no edit: whoever listens for the user's changes hears nothing of it.
        const QSignalBlocker quiet(control);
        // TrsEdit derives from QLineEdit, so it must be tested first or it would only get its text
        // emptied.
        if (auto *valueBox = qobject_cast<TrsEdit *>(control)) {
            // The box's own rules apply: the value may be clamped to its limits.
            valueBox->setValue(0);
            // Without soShowZero the text is emptied even where clamping kept a non-zero value, so
            // a minimum of 1 leaves the value at 1 behind a blank box.
            if (!(valueBox->options() & TrsEdit::soShowZero))
                valueBox->setText(QString());
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setText(QString());
        } else if (auto *checkList = qobject_cast<QListWidget *>(control)) {
            for (int row = 0; row < checkList->count(); ++row) {
                QListWidgetItem *item = checkList->item(row);
                // Only checkable items are touched, and other items keep their state.
                if (item->flags() & Qt::ItemIsUserCheckable)
                    item->setCheckState(Qt::Unchecked);
            }
        } else if (auto *checkBox = qobject_cast<QCheckBox *>(control)) {
            checkBox->setChecked(false);
        }
    }
}
