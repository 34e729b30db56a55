#include "support/MenuPicture.h"

#include "support/Pickers.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace {

constexpr int kPictureSize = 16;

QAccessibleInterface *accessiblePicture(const QString &className, QObject *object)
{
    if (className != QLatin1String("MenuPicture") || !object->isWidgetType())
        return nullptr;
    auto *picture = static_cast<MenuPicture *>(object);
    return new PickerAccessible(
        picture, [picture] { return picture->pictureText(); }, [picture] { picture->showMenu(); });
}

} // namespace

MenuPicture::MenuPicture(QWidget *parent) : QLabel(parent)
{
    // Screen readers ask for an interface by the class's name.
    static const bool accessible = (QAccessible::installFactory(accessiblePicture), true);
    Q_UNUSED(accessible);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // The picture is drawn on a button's face.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    // A Tab stop; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());
}

void MenuPicture::setPictureText(const QString &text)
{
    setToolTip(text);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void MenuPicture::showMenu()
{
    showMenuAt(mapToGlobal(QPoint(0, height())));
}

void MenuPicture::showMenuAt(const QPoint &globalPos)
{
    if (!menu_)
        return;
    emit popup(this);
    // The handler may have taken the menu away.
    if (menu_)
        menu_->popup(globalPos);
}

QSize MenuPicture::sizeHint() const
{
    return QSize(kPictureSize, kPictureSize) + QSize(2 * frameWidth(), 2 * frameWidth());
}

void MenuPicture::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // A dotted line over the frame in the window's text colour, which reads on any palette.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MenuPicture::keyPressEvent(QKeyEvent *event)
{
    if (!menu_ || !OpensPickerMenu(event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    showMenu();
}

void MenuPicture::contextMenuEvent(QContextMenuEvent *event)
{
    if (!menu_) {
        QLabel::contextMenuEvent(event);
        return;
    }
    event->accept();
    showMenuAt(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : mapToGlobal(QPoint(0, height())));
}
