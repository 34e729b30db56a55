// The party's shared items.

#include "pages/pictures/PaintedIconEngine.h"
#include "pages/pictures/PictureKit.h"
#include "pages/pictures/Pictures.h"

#include "game/GameDefs.h"

#include <QPainter>

namespace {

void DrawCandy(QPainter &painter)
{
    // Turns the picture 30 degrees about the box centre (8, 8) rather than the origin. There is no
    // save/restore, so the turn holds for every later step here, and the engine's save/restore
    // around the picture drops it afterwards.
    painter.translate(8.0, 8.0);
    painter.rotate(-30.0);
    painter.translate(-8.0, -8.0);
    const QColor wrapper(246, 226, 122);
    // The two wrapper ends go first so the sweet's outline covers their inner points.
    DrawShape(painter, Polygon({{5.0, 8.0}, {1.0, 5.0}, {0.5, 11.0}}), wrapper);
    DrawShape(painter, Polygon({{11.0, 8.0}, {15.0, 5.0}, {15.5, 11.0}}), wrapper);
    const QPainterPath sweet = Ellipse(3.5, 5.0, 9, 6);
    DrawShape(painter, sweet, QColor(240, 90, 150));
    painter.save();
    painter.setClipPath(sweet);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1.1));
    // Each stripe rises across the oval's full height, from its bottom at y 11 to its top at y 5,
    // leaning right by 2; for example, x 5 runs from (4, 11) to (6, 5).
    for (const qreal x : {5.0, 8.0, 11.0})
        painter.drawLine(QPointF(x - 1.0, 11.0), QPointF(x + 1.0, 5.0));
    painter.restore();
}

void DrawChocolate(QPainter &painter)
{
    painter.translate(8.0, 8.0);
    painter.rotate(20.0);
    painter.translate(-8.0, -8.0);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(4.0, 1.0, 8, 14), 0.8, 0.8);
    const QColor chocolate(110, 60, 30);
    DrawShape(painter, bar, chocolate);
    // Dark grooves split the top of the bar into four squares, and the light lines after them
    // catch the top edge of each square.
    painter.setPen(QPen(chocolate.darker(160), 0.7));
    painter.drawLine(QPointF(8.0, 1.5), QPointF(8.0, 8.0));
    painter.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 4.5));
    painter.setPen(QPen(chocolate.lighter(160), 0.6));
    painter.drawLine(QPointF(5.0, 2.3), QPointF(7.2, 2.3));
    painter.drawLine(QPointF(8.8, 2.3), QPointF(11.0, 2.3));
    painter.drawLine(QPointF(5.0, 5.3), QPointF(7.2, 5.3));
    painter.drawLine(QPointF(8.8, 5.3), QPointF(11.0, 5.3));
    // The wrapper is drawn after the grooves so it hides the bar below its zigzag edge, which dips
    // between y 7 and about 8.
    QPainterPath paper;
    paper.moveTo(3.5, 8.0);
    paper.lineTo(6.0, 7.0);
    paper.lineTo(8.0, 8.3);
    paper.lineTo(10.5, 7.0);
    paper.lineTo(12.5, 8.0);
    paper.lineTo(12.5, 15.5);
    paper.lineTo(3.5, 15.5);
    paper.closeSubpath();
    DrawShape(painter, paper, QColor(200, 45, 45));
    QPainterPath band;
    band.addRect(QRectF(3.5, 10.5, 9, 2.2));
    DrawShape(painter, band, QColor(230, 180, 40));
}

void DrawRoyalJam(QPainter &painter)
{
    QPainterPath jar;
    jar.addRoundedRect(QRectF(3.0, 4.5, 10, 11), 2.0, 2.0);
    DrawShape(painter, jar, QColor(176, 32, 64));
    QPainterPath lid;
    // The lid overlaps the jar's top from y 4.5 to 5 and is drawn after it, so no gap shows
    // between them.
    lid.addRoundedRect(QRectF(2.5, 1.5, 11, 3.5), 1.0, 1.0);
    DrawShape(painter, lid, QColor(230, 180, 40));
    QPainterPath label;
    label.addRect(QRectF(4.5, 8.5, 7, 4.5));
    DrawShape(painter, label, QColor(250, 244, 225));
    DrawShape(painter, Polygon({{6.0, 11.8}, {6.0, 9.6}, {7.0, 10.6}, {8.0, 9.3}, {9.0, 10.6}, {10.0, 9.6}, {10.0, 11.8}}),
              QColor(230, 180, 40));
    DrawGleam(painter, {4.3, 6.5}, {4.3, 7.5});
}

void DrawMedicalHerb(QPainter &painter)
{
    // Broad leaves of a light green around a light stem: thin dark strokes vanish on a dark window.
    const QColor green(96, 196, 72);
    // The stem is stroked before the leaves so each blade covers the point where it meets the
    // stem; NoBrush keeps the open curve from being filled.
    painter.setPen(QPen(green.darker(135), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath stem;
    stem.moveTo(8.0, 15.5);
    stem.quadTo(8.5, 10.0, 8.0, 5.0);
    painter.drawPath(stem);
    struct Leaf {
        QPointF base;
        qreal angle;
        qreal length;
    };
    // In Qt's y-down coordinates a negative turn swings +x upward: -155 points the lowest leaf up
    // and left, -25 the middle one up and right, and -95 the top one almost straight up.
    for (const Leaf &leaf : {Leaf{{8.2, 12.5}, -155.0, 7.5}, Leaf{{8.3, 9.5}, -25.0, 7.5}, Leaf{{8.0, 6.0}, -95.0, 6.0}}) {
        painter.save();
        painter.translate(leaf.base);
        painter.rotate(leaf.angle);
        QPainterPath blade;
        blade.moveTo(0.0, 0.0);
        // The blade lies along +x from base to tip, and the control points at y ±5 give it a
        // widest half-width of 2.5 at its middle.
        blade.quadTo(leaf.length * 0.5, -5.0, leaf.length, 0.0);
        blade.quadTo(leaf.length * 0.5, 5.0, 0.0, 0.0);
        DrawShape(painter, blade, green);
        painter.setPen(QPen(green.darker(150), 0.5));
        painter.drawLine(QPointF(0.5, 0.0), QPointF(leaf.length - 1.0, 0.0));
        painter.restore();
    }
}

void DrawWalnut(QPainter &painter)
{
    const QColor shell(176, 124, 66);
    DrawShape(painter, Ellipse(2.5, 1.5, 11, 13), shell);
    painter.setPen(QPen(shell.darker(200), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath seam;
    seam.moveTo(8.0, 1.5);
    seam.cubicTo(7.0, 5.0, 9.0, 10.0, 8.0, 14.5);
    painter.drawPath(seam);
    painter.setPen(QPen(shell.darker(150), 0.6, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes angles in sixteenths of a degree, so 30 * 16 starts at 30 degrees and 200 * 16
    // sweeps 200 degrees; each call adds one short wrinkle to the shell.
    painter.drawArc(QRectF(4.0, 4.0, 3, 3), 30 * 16, 200 * 16);
    painter.drawArc(QRectF(4.5, 8.5, 2.5, 3), 120 * 16, 180 * 16);
    painter.drawArc(QRectF(9.5, 5.0, 3, 3), -60 * 16, 200 * 16);
    painter.drawArc(QRectF(9.5, 9.5, 2.5, 2.5), 200 * 16, 160 * 16);
    DrawGleam(painter, {4.5, 3.8}, {5.5, 3.0});
}

void DrawCupOfWishes(QPainter &painter)
{
    const QColor gold(230, 180, 40);
    QPainterPath foot;
    foot.moveTo(4.5, 15.0);
    foot.quadTo(8.0, 12.0, 11.5, 15.0);
    foot.closeSubpath();
    DrawShape(painter, foot, gold);
    QPainterPath stem;
    stem.addRect(QRectF(7.0, 9.5, 2, 4.5));
    DrawShape(painter, stem, gold);
    QPainterPath bowl;
    bowl.moveTo(2.5, 3.0);
    bowl.lineTo(13.5, 3.0);
    bowl.quadTo(13.5, 10.5, 8.0, 10.5);
    bowl.quadTo(2.5, 10.5, 2.5, 3.0);
    DrawShape(painter, bowl, gold);
    painter.setPen(QPen(EdgeOf(gold), 0.8));
    painter.setBrush(QColor(90, 150, 240));
    painter.drawEllipse(QRectF(2.5, 1.8, 11, 2.6));
    DrawGem(painter, {8.0, 6.8}, 1.3, QColor(220, 40, 70));
    DrawGleam(painter, {4.3, 5.0}, {4.8, 7.0});
}

void DrawBarrel(QPainter &painter)
{
    const QColor wood(176, 116, 56);
    QPainterPath body;
    // The sides bow outward. With its control point at x 14.8, the right side reaches x 13.4 at
    // mid-height (0.25 × 12 + 0.5 × 14.8 + 0.25 × 12), and the left side reaches 2.6.
    body.moveTo(4.0, 1.5);
    body.lineTo(12.0, 1.5);
    body.quadTo(14.8, 8.0, 12.0, 14.5);
    body.lineTo(4.0, 14.5);
    body.quadTo(1.2, 8.0, 4.0, 1.5);
    DrawShape(painter, body, wood);
    painter.save();
    painter.setClipPath(body);
    painter.setPen(QPen(wood.darker(150), 0.6));
    painter.drawLine(QPointF(6.3, 1.5), QPointF(6.0, 14.5));
    painter.drawLine(QPointF(9.7, 1.5), QPointF(10.0, 14.5));
    painter.setPen(QPen(QColor(70, 70, 80), 1.4));
    // The hoops span x 1 to 15, wider than the body at any height, so the clip always cuts them to
    // its curved sides.
    painter.drawLine(QPointF(1.0, 4.5), QPointF(15.0, 4.5));
    painter.drawLine(QPointF(1.0, 11.5), QPointF(15.0, 11.5));
    painter.restore();
}

void DrawUnknown(QPainter &painter)
{
    DrawShape(painter, Ellipse(1.5, 1.5, 13, 13), QColor(100, 120, 150));
    QPainterPath hook;
    hook.moveTo(5.8, 6.2);
    hook.cubicTo(5.8, 3.4, 10.2, 3.4, 10.2, 6.0);
    hook.cubicTo(10.2, 7.8, 8.0, 7.8, 8.0, 9.6);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(8.0, 12.0), 1.0, 1.0);
}

}  // namespace

// Each call builds a new icon over the drawing function. Numbers with no case, such as 6 to 9,
// give a null QIcon.
QIcon ItemPicture(int item)
{
    // By item number; the four key items are ticked in a list and have no picture.
    switch (item) {
    case 0: return PaintedIcon(DrawCandy);
    case 1: return PaintedIcon(DrawChocolate);
    case 2: return PaintedIcon(DrawRoyalJam);
    case 3: return PaintedIcon(DrawWalnut);
    case 4: return PaintedIcon(DrawMedicalHerb);
    case 5: return PaintedIcon(DrawCupOfWishes);
    case 10: return PaintedIcon(DrawBarrel);
    // UnknownItem comes from game/GameDefs.h and cannot equal any case above, because duplicate
    // case values would not compile.
    case UnknownItem: return PaintedIcon(DrawUnknown);
    default: return {};
    }
}
