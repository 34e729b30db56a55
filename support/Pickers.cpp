#include "support/Pickers.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

bool OpensPickerMenu(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Menu:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Down:
        return modifiers == Qt::AltModifier;
    default:
        return false;
    }
}

PickerAccessible::PickerAccessible(QWidget *picker, std::function<QString()> shown, std::function<void()> open)
    : QAccessibleWidget(picker, QAccessible::ButtonMenu), shown_(std::move(shown)), open_(std::move(open))
{
}

QString PickerAccessible::text(QAccessible::Text kind) const
{
    // The tool tip, which the widget's description would be, may be what the control shows;
    // the hint says what it does.
    if (kind == QAccessible::Description) {
        const QString description = widget()->accessibleDescription();
        return description.isEmpty() ? widget()->statusTip() : description;
    }
    if (kind != QAccessible::Name)
        return QAccessibleWidget::text(kind);
    // The label's name alone would not say what is chosen, the choice alone not what for.
    const QString name = widget()->accessibleName();
    const QString shown = shown_();
    if (name.isEmpty() || shown.isEmpty())
        return name.isEmpty() ? shown : name;
    return name + QStringLiteral(", ") + shown;
}

QStringList PickerAccessible::actionNames() const
{
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
}

void PickerAccessible::doAction(const QString &action)
{
    if (action != pressAction() && action != showMenuAction()) {
        QAccessibleWidget::doAction(action);
        return;
    }
    // The menu runs until it closes; the screen reader's call returns first.
    QTimer::singleShot(0, widget(), [open = open_] { open(); });
}
