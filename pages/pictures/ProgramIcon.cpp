// The program's icon: a hand quern with a leaf sprouting from its eye. quernwick.svg is the same drawing.

#include "pages/pictures/PaintedIconEngine.h"
#include "pages/pictures/PictureKit.h"
#include "pages/pictures/Pictures.h"

#include <QPainter>

namespace {

// A millstone seen from a little above: top face centred at (8, top), thick from top to bottom.
void DrawStone(QPainter &painter, qreal radiusX, qreal radiusY, qreal top, qreal bottom, QColor colour)
{
    QPainterPath side;
    side.moveTo(8.0 - radiusX, top);
    side.lineTo(8.0 - radiusX, bottom);
    side.arcTo(QRectF(8.0 - radiusX, bottom - radiusY, 2 * radiusX, 2 * radiusY), 180, 180);
    side.lineTo(8.0 + radiusX, top);
    side.closeSubpath();
    DrawShape(painter, side, colour.darker(115));
    DrawShape(painter, Ellipse(8.0 - radiusX, top - radiusY, 2 * radiusX, 2 * radiusY), colour.lighter(112));
}

void DrawQuern(QPainter &painter)
{
    // The runner stone is paler than the bed stone so the two stay apart at 16 pixels.
    DrawStone(painter, 7.0, 2.5, 10.5, 13.0, QColor(122, 130, 146));
    DrawStone(painter, 5.0, 2.0, 7.5, 9.5, QColor(184, 190, 200));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(50, 54, 62));
    painter.drawEllipse(QRectF(6.6, 6.9, 2.8, 1.2));

    QPainterPath handle;
    handle.addRoundedRect(QRectF(3.6, 3.5, 1.6, 4.5), 0.8, 0.8);
    DrawShape(painter, handle, QColor(150, 96, 48));

    const QColor leaf(70, 180, 80);
    QPainterPath blade;
    blade.moveTo(8.0, 7.4);
    blade.cubicTo(7.0, 3.5, 10.0, 1.0, 14.5, 0.8);
    blade.cubicTo(14.5, 4.5, 12.0, 7.0, 8.0, 7.4);
    DrawShape(painter, blade, leaf);
    painter.setPen(QPen(EdgeOf(leaf), 0.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8.6, 6.6), QPointF(13.5, 1.8));
}

}  // namespace

QIcon ProgramIcon()
{
    return PaintedIcon(DrawQuern);
}
