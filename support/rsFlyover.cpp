#include "support/rsFlyover.h"

#include "support/ColumnMenu.h"
#include "support/Pickers.h"
#include "support/ReadableColor.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kPadding = 3;

// A one-pixel bevel: light on the top and left, dark on the bottom and right, or the
// other way round for a sunken look.
void drawBevel(QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

QAccessibleInterface *accessibleButton(const QString &className, QObject *object)
{
    if (className != QLatin1String("TrsFlyOverButton") || !object->isWidgetType())
        return nullptr;
    auto *button = static_cast<TrsFlyOverButton *>(object);
    return new PickerAccessible(
        button, [button] { return button->text(); }, [button] { button->showMenu(); });
}

} // namespace

TrsFlyOverButton::TrsFlyOverButton(QWidget *parent) : QAbstractButton(parent)
{
    // Screen readers ask for an interface by the class's name.
    static const bool accessible = (QAccessible::installFactory(accessibleButton), true);
    Q_UNUSED(accessible);
    // A Tab stop; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void TrsFlyOverButton::setFontColor(const QColor &color)
{
    fontColor_ = color;
    update();
}

QColor TrsFlyOverButton::fontColor() const
{
    return fontColor_.isValid() ? fontColor_ : palette().color(QPalette::Active, QPalette::ButtonText);
}

QColor TrsFlyOverButton::captionColor() const
{
    // Disabled captions keep the palette's greyed colour. The caption sits on the page's
    // background: the button draws none of its own.
    const QPalette &colors = palette();
    if (!isEnabled() || !fontColor_.isValid())
        return colors.color(QPalette::ButtonText);
    return ReadableColor::Ink(fontColor_, ReadableColor::WindowSurface(colors), ReadableColor::IsDark(colors));
}

QSize TrsFlyOverButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(text()) + 2 * kPadding + 2, metrics.height() + 4);
}

void TrsFlyOverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const bool sunken = isDown() || menuOpen_;
    if (sunken)
        drawBevel(painter, frame, palette().color(QPalette::Dark), palette().color(QPalette::Light));
    else if (hot_ && isEnabled())
        drawBevel(painter, frame, palette().color(QPalette::Light), palette().color(QPalette::Dark));

    QRect captionRect = rect().adjusted(kPadding, 0, -kPadding, 0);
    if (sunken)
        captionRect.translate(1, 1);
    painter.setPen(captionColor());
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, captionRect.width()));

    // A dotted line inside the border in the window's text colour, which reads on any palette.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
    }
}

void TrsFlyOverButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !popupMenu_) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();
    showMenu();
}

void TrsFlyOverButton::keyPressEvent(QKeyEvent *event)
{
    if (!popupMenu_ || !OpensPickerMenu(event)) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();
    showMenu();
}

void TrsFlyOverButton::showMenu()
{
    if (!popupMenu_)
        return;
    const QPointer<TrsFlyOverButton> alive(this);
    menuOpen_ = true;
    repaint();
    popupMenu_->setPopupComponent(this);
    emit popup(this);
    if (alive && popupMenu_)
        popupMenu_->exec(mapToGlobal(QPoint(-1, height())));
    if (!alive)
        return;
    menuOpen_ = false;
    update();
}

void TrsFlyOverButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    hot_ = true;
    update();
}

void TrsFlyOverButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    hot_ = false;
    update();
}
