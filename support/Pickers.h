#pragma once
// What the controls that open a menu of choices (the armour slots' buttons, the weapons' holder
// pictures) share: the keys that open the menu once Tab has brought the focus to them, and what
// a screen reader is told of them.

#include <QAccessibleWidget>

#include <functional>

class QKeyEvent;

// Space, Enter, Alt+Down (as on a combo box) and the Menu key.
bool OpensPickerMenu(const QKeyEvent *event);

// A menu button named by its accessible name followed by what it shows now ("Head gear 2,
// Rabite Cap"), whose press opens the menu.
class PickerAccessible : public QAccessibleWidget {
public:
    // shown: what the control shows now, in words; open: opens its menu.
    PickerAccessible(QWidget *picker, std::function<QString()> shown, std::function<void()> open);

    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;

private:
    std::function<QString()> shown_;
    std::function<void()> open_;
};
