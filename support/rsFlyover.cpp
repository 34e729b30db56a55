#include "support/rsFlyover.h"

#include "support/ColumnMenu.h"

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

} // namespace

TrsFlyOverButton::TrsFlyOverButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TrsFlyOverButton::setFontColor(const QColor &color)
{
    // Disabled captions keep the palette's greyed colour.
    QPalette colors = palette();
    colors.setColor(QPalette::Active, QPalette::ButtonText, color);
    colors.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    setPalette(colors);
    update();
}

QColor TrsFlyOverButton::fontColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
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
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, captionRect.width()));
}

void TrsFlyOverButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !popupMenu_) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    event->accept();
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
