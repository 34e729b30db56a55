// Who wears a piece of armour: nobody, one of the three heroes, or a cross.

#include "pages/pictures/PaintedIconEngine.h"
#include "pages/pictures/PictureKit.h"
#include "pages/pictures/Pictures.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace {

// Every face uses this colour, so the three wearers share one skin tone.
const QColor Skin(246, 210, 174);

// Draws the head oval, two eyes and two half-transparent cheeks; each wearer draws its hair over
// this afterwards.
void DrawFace(QPainter &painter)
{
    DrawShape(painter, Ellipse(3.5, 4.0, 9, 10.5), Skin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 30, 30));
    painter.drawEllipse(QRectF(5.6, 8.6, 1.3, 1.8));
    painter.drawEllipse(QRectF(9.1, 8.6, 1.3, 1.8));
    painter.setBrush(QColor(240, 130, 120, 140));
    painter.drawEllipse(QPointF(5.2, 11.4), 0.9, 0.6);
    painter.drawEllipse(QPointF(10.8, 11.4), 0.9, 0.6);
}

void DrawBoy(QPainter &painter)
{
    DrawFace(painter);
    QPainterPath hair;
    // The outline runs over the crown from the left temple to the right, then zigzags back along
    // the forehead to close, so the face shows below the spikes.
    hair.moveTo(2.8, 9.5);
    hair.cubicTo(2.0, 3.0, 5.0, 1.0, 8.0, 1.0);
    hair.cubicTo(11.0, 1.0, 14.0, 3.0, 13.2, 9.5);
    hair.lineTo(12.0, 6.5);
    hair.lineTo(10.5, 7.5);
    hair.lineTo(9.8, 5.5);
    hair.lineTo(8.0, 7.0);
    hair.lineTo(6.5, 5.5);
    hair.lineTo(5.5, 7.5);
    hair.lineTo(4.0, 6.5);
    hair.closeSubpath();
    DrawShape(painter, hair, QColor(170, 74, 40));
}

void DrawGirl(QPainter &painter)
{
    const QColor blonde(240, 200, 80);
    QPainterPath back;
    back.moveTo(2.5, 15.0);
    back.quadTo(1.5, 10.0, 2.0, 7.0);
    back.cubicTo(2.0, 3.0, 5.0, 1.5, 8.0, 1.5);
    back.cubicTo(11.0, 1.5, 14.0, 3.0, 14.0, 7.0);
    back.quadTo(14.5, 10.0, 13.5, 15.0);
    back.quadTo(11.5, 15.5, 10.5, 13.0);
    back.lineTo(5.5, 13.0);
    back.quadTo(4.5, 15.5, 2.5, 15.0);
    // The long back hair is drawn before the face, one shade darker, so it shows only around and
    // below the head.
    DrawShape(painter, back, blonde.darker(110));
    DrawFace(painter);
    QPainterPath fringe;
    fringe.moveTo(3.2, 9.0);
    fringe.cubicTo(3.0, 4.0, 5.5, 2.5, 8.0, 2.5);
    fringe.cubicTo(10.5, 2.5, 13.0, 4.0, 12.8, 9.0);
    fringe.quadTo(11.0, 6.0, 8.0, 6.2);
    fringe.quadTo(5.0, 6.0, 3.2, 9.0);
    DrawShape(painter, fringe, blonde);
    const QColor ribbon(220, 50, 80);
    DrawShape(painter, Polygon({{12.0, 3.0}, {9.5, 0.5}, {9.8, 4.0}}), ribbon);
    DrawShape(painter, Polygon({{12.0, 3.0}, {15.0, 1.0}, {14.5, 4.8}}), ribbon);
    // The two triangles meet at (12, 3), and the knot centred on that point is drawn last to cover
    // the joint.
    DrawShape(painter, Ellipse(11.0, 2.0, 2, 2), ribbon.darker(110));
}

void DrawSprite(QPainter &painter)
{
    const QColor teal(48, 176, 150);
    // The two side points are drawn before the face so its oval covers their inner ends.
    DrawShape(painter, Polygon({{2.5, 8.0}, {1.5, 12.5}, {5.0, 9.5}}), teal);
    DrawShape(painter, Polygon({{13.5, 8.0}, {14.5, 12.5}, {11.0, 9.5}}), teal);
    DrawFace(painter);
    QPainterPath fringe;
    fringe.moveTo(3.5, 8.5);
    fringe.lineTo(4.5, 6.5);
    fringe.lineTo(11.5, 6.5);
    fringe.lineTo(12.5, 8.5);
    fringe.lineTo(10.5, 7.5);
    fringe.lineTo(9.5, 8.5);
    fringe.lineTo(8.0, 7.3);
    fringe.lineTo(6.5, 8.5);
    fringe.lineTo(5.5, 7.5);
    fringe.closeSubpath();
    DrawShape(painter, fringe, teal);
    QPainterPath hat;
    hat.moveTo(2.0, 7.0);
    hat.quadTo(6.0, 5.0, 8.0, 2.0);
    hat.quadTo(10.0, -0.5, 14.5, 0.5);
    hat.quadTo(10.5, 2.5, 11.5, 5.0);
    hat.lineTo(14.0, 7.0);
    hat.quadTo(8.0, 5.5, 2.0, 7.0);
    DrawShape(painter, hat, QColor(232, 140, 40));
}

void DrawCross(QPainter &painter)
{
    QPainterPath strokes;
    strokes.moveTo(3.5, 3.5);
    strokes.lineTo(12.5, 12.5);
    strokes.moveTo(12.5, 3.5);
    strokes.lineTo(3.5, 12.5);
    QPainterPathStroker stroker;
    stroker.setWidth(3.0);
    stroker.setCapStyle(Qt::RoundCap);
    // The stroker turns the two lines into 3-wide outlines with round ends. simplified() merges
    // the overlapping strokes into one outline, so no edge is drawn across the centre where they
    // cross.
    DrawShape(painter, stroker.createStroke(strokes).simplified(), QColor(214, 48, 48));
}

}  // namespace

QIcon EquipPicture(int index)
{
    switch (index) {
    case 0:
        // An empty drawing gives a valid icon that paints nothing, unlike the null QIcon of the
        // default case.
        return PaintedIcon([](QPainter &) {});
    case 1:
        return PaintedIcon(DrawBoy);
    case 2:
        return PaintedIcon(DrawGirl);
    case 3:
        return PaintedIcon(DrawSprite);
    case 4:
        return PaintedIcon(DrawCross);
    default:
        return {};
    }
}
