/*
 * Drawing helpers that work in whatever transform the caller has set. DrawShape gives the shared
 * look, a diagonal gradient fill with an EdgeOf outline, and the other helpers reuse it. Each
 * drawing helper leaves its pen and brush set, so callers that stroke afterwards choose their own.
 */
#include "pages/pictures/PictureKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

QColor EdgeOf(QColor fill)
{
    return fill.darker(260);
}

void DrawShape(QPainter &painter, const QPainterPath &shape, QColor fill)
{
    const QRectF box = shape.boundingRect();
    QLinearGradient light(box.topLeft(), box.bottomRight());
    // The gradient runs corner to corner across the shape's own bounding box, so every shape is
    // lit from its top left whatever its size.
    light.setColorAt(0.0, fill.lighter(135));
    light.setColorAt(0.5, fill);
    light.setColorAt(1.0, fill.darker(135));
    painter.setPen(QPen(EdgeOf(fill), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(light);
    painter.drawPath(shape);
}

void DrawGleam(QPainter &painter, QPointF from, QPointF to)
{
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
}

void DrawGem(QPainter &painter, QPointF centre, qreal radius, QColor colour)
{
    DrawShape(painter, Ellipse(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    const qreal spot = radius * 0.45;
    // For example, radius 1.3 gives a spot of radius about 0.59, moved 0.455 up and left of the
    // centre.
    painter.drawEllipse(QPointF(centre.x() - radius * 0.35, centre.y() - radius * 0.35), spot, spot);
}

void DrawStripes(QPainter &painter, const QPainterPath &shape, QColor fill, QColor stripe)
{
    painter.save();
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setPen(QPen(stripe, 1.2, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = shape.boundingRect();
    // Stripes start 1.5 in and repeat every 3, each leaning right by 1.5 as it falls to half the
    // box height; a box from x 2 to 14 gets stripes at 3.5, 6.5, 9.5 and 12.5.
    for (qreal x = box.left() + 1.5; x < box.right(); x += 3.0)
        painter.drawLine(QPointF(x, box.top()), QPointF(x + 1.5, box.top() + box.height() * 0.5));
    painter.restore();
    // The clip hid half of the edge under the stripes.
    painter.setPen(QPen(EdgeOf(fill), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void DrawEmptySlot(QPainter &painter)
{
    QPen dots(QColor(128, 128, 128, 150), 1.0, Qt::DotLine);
    painter.setPen(dots);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2.5, 2.5);
}

QPainterPath Ellipse(qreal x, qreal y, qreal width, qreal height)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, width, height));
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}
