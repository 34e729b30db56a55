// Wrist armour: rings told apart by band colour and stone, and a few bands, bracelets and gloves.

#include "pages/pictures/PaintedIconEngine.h"
#include "pages/pictures/PictureKit.h"
#include "pages/pictures/Pictures.h"

#include <QPainter>

#include <array>

namespace {

// Chooses the branch DrawWristArmor takes: Glove, Pad and Amulet have functions of their own,
// while Ring, Band and Bracelet are drawn inline there and then decorated according to the mark.
enum class WristShape { EmptySlot, Ring, Band, Bracelet, Glove, Pad, Amulet };

// The stone on a ring, or what decorates the other shapes.
enum class WristMark { None, RoundStone, SquareStone, Diamond, Shield, Eye, HornedStone, Drop, Studs, Fur, Stripe, Snake,
                       Stones, Knuckles, Cuff };

// One table entry. The QRgb members are ARGB words turned into QColor with QColor::fromRgba when
// drawn.
struct WristArmorLook {
    WristShape shape;
    QRgb colour;
    // Colour of whatever the mark draws: the ring's stone, the band's studs, fur or stripe, the
    // bracelet's stones or snake belly, the glove's knuckle lines or cuff, and also the pad's
    // strap and the amulet's blade, which ignore the mark.
    QRgb accent;
    // Only some pairings draw anything: ring stones through DrawStone, Stripe, Studs and Fur on
    // bands, Stones and Snake on bracelets, Knuckles and Cuff on gloves; any other pairing adds
    // nothing.
    WristMark mark;
};

constexpr QRgb Gold = 0xffe6b422;
// Besides its table entries, Silver also draws the cross on each Shield stone, whatever accent the
// ring has.
constexpr QRgb Silver = 0xffc9d1da;

// Indexed like WristArmorNames.
constexpr std::array<WristArmorLook, 21> WristArmorLooks = {{
    {WristShape::EmptySlot, 0, 0, WristMark::None},
    {WristShape::Ring, Gold, 0xfff06aa8, WristMark::RoundStone},
    {WristShape::Pad, 0xff9a6a3a, 0xff5a4030, WristMark::None},
    {WristShape::Band, 0xffc83030, Gold, WristMark::Studs},
    {WristShape::Bracelet, 0xff3f9a4a, 0xffc8e060, WristMark::Snake},
    {WristShape::Band, 0xff7d7468, 0xffd8d0c0, WristMark::Fur},
    {WristShape::Band, Silver, 0xff8090a0, WristMark::Stripe},
    {WristShape::Ring, 0xff8a7f70, 0xffc07a3a, WristMark::SquareStone},
    {WristShape::Ring, Silver, 0xff8fe0ff, WristMark::Diamond},
    {WristShape::Amulet, Gold, 0xff3da04a, WristMark::None},
    {WristShape::Bracelet, Gold, 0xffe03040, WristMark::Stones},
    {WristShape::Ring, Silver, 0xff3a6ae0, WristMark::Shield},
    {WristShape::Ring, Gold, 0xff1f3fa0, WristMark::RoundStone},
    {WristShape::Ring, Silver, 0xff2fb060, WristMark::SquareStone},
    {WristShape::Glove, 0xffaab4c0, 0xff6a7482, WristMark::Knuckles},
    {WristShape::Glove, 0xff3a3550, 0xffc03040, WristMark::Cuff},
    {WristShape::Ring, 0xff3f7a4a, 0xffe03030, WristMark::Diamond},
    {WristShape::Ring, Gold, 0xff3a8ae0, WristMark::Eye},
    {WristShape::Ring, 0xff7b52b9, 0xffe040a0, WristMark::HornedStone},
    {WristShape::Ring, Gold, 0xff30c0a0, WristMark::Drop},
    {WristShape::Band, 0xfff2f2f2, 0xffd03030, WristMark::Stripe},
}};

// A short upright cylinder seen from a little above, top at top, bottom at bottom.
QPainterPath Cylinder(qreal top, qreal bottom)
{
    // Runs down the left side at x 2.5, along the front half of an 11 by 5 ellipse centred on
    // bottom, up the right side at x 13.5, then over the back half of the same ellipse centred on
    // top; the band's 5 and 11.5 give a body from y 2.5 to 14.
    QPainterPath path;
    path.moveTo(2.5, top);
    path.lineTo(2.5, bottom);
    path.arcTo(QRectF(2.5, bottom - 2.5, 11, 5), 180, 180);
    path.lineTo(13.5, top);
    path.arcTo(QRectF(2.5, top - 2.5, 11, 5), 0, 180);
    path.closeSubpath();
    return path;
}

void DrawCylinder(QPainter &painter, qreal top, qreal bottom, QColor colour)
{
    DrawShape(painter, Cylinder(top, bottom), colour);
    painter.setPen(QPen(EdgeOf(colour), 0.8));
    painter.setBrush(colour.darker(200));
    // The opening is an 8.4 by 3 ellipse centred on top inside the 11 by 5 rim, darker than the
    // body and drawn after it so it lies over the body.
    painter.drawEllipse(QRectF(3.8, top - 1.5, 8.4, 3));
}

void DrawRing(QPainter &painter, QColor colour)
{
    QPainterPath band;
    band.addEllipse(QRectF(2.5, 6.5, 11, 8));
    // The inner ellipse, x 4.5 to 11.5 and y 8.5 to 13, becomes the hole under QPainterPath's
    // default odd-even fill.
    band.addEllipse(QRectF(4.5, 8.5, 7, 4.5));
    DrawShape(painter, band, colour);
    DrawGleam(painter, {4.2, 12.0}, {5.2, 13.2});
}

void DrawStone(QPainter &painter, WristMark mark, QColor colour)
{
    // Every stone lies mostly above y 6.5, where the ring's band begins, and is drawn after
    // DrawRing so it covers the band's top edge; marks that are not ring stones reach default and
    // draw nothing.
    switch (mark) {
    case WristMark::RoundStone:
        DrawGem(painter, {8.0, 5.5}, 3.0, colour);
        return;
    case WristMark::SquareStone: {
        QPainterPath stone;
        stone.addRoundedRect(QRectF(5.0, 2.5, 6, 6), 1.0, 1.0);
        DrawShape(painter, stone, colour);
        // The lighter 3 by 3 outline shares the centre (8, 5.5) of the 6 by 6 stone.
        painter.setPen(QPen(colour.lighter(150), 0.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(6.5, 4.0, 3, 3));
        return;
    }
    case WristMark::Diamond:
        DrawShape(painter, Polygon({{8.0, 1.5}, {11.2, 5.5}, {8.0, 9.0}, {4.8, 5.5}}), colour);
        DrawGleam(painter, {7.0, 4.0}, {7.8, 3.0});
        return;
    case WristMark::Shield: {
        QPainterPath shield;
        shield.moveTo(4.8, 2.0);
        shield.lineTo(11.2, 2.0);
        shield.lineTo(11.2, 5.0);
        shield.quadTo(11.0, 8.0, 8.0, 9.5);
        shield.quadTo(5.0, 8.0, 4.8, 5.0);
        shield.closeSubpath();
        DrawShape(painter, shield, colour);
        // The cross's two lines meet at (8, 4.8), above the shield's middle.
        painter.setPen(QPen(QColor(Silver), 1.0));
        painter.drawLine(QPointF(8.0, 3.0), QPointF(8.0, 8.0));
        painter.drawLine(QPointF(6.0, 4.8), QPointF(10.0, 4.8));
        return;
    }
    case WristMark::Eye: {
        QPainterPath eye;
        eye.moveTo(3.5, 5.5);
        eye.quadTo(8.0, 0.5, 12.5, 5.5);
        eye.quadTo(8.0, 10.5, 3.5, 5.5);
        // Only the iris takes the accent; the white and the pupil have fixed colours, and both
        // circles sit at the almond's centre (8, 5.5).
        DrawShape(painter, eye, QColor(250, 250, 245));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(8.0, 5.5), 1.9, 1.9);
        painter.setBrush(QColor(20, 20, 30));
        painter.drawEllipse(QPointF(8.0, 5.5), 0.8, 0.8);
        return;
    }
    case WristMark::HornedStone:
        // The horns have a fixed ivory colour and mirror each other about x 8 (5 and 11, 4 and 12,
        // 7 and 9).
        DrawShape(painter, Polygon({{5.0, 4.5}, {4.0, 0.5}, {7.0, 3.0}}), QColor(240, 232, 210));
        DrawShape(painter, Polygon({{11.0, 4.5}, {12.0, 0.5}, {9.0, 3.0}}), QColor(240, 232, 210));
        DrawGem(painter, {8.0, 6.0}, 2.6, colour);
        return;
    case WristMark::Drop: {
        QPainterPath drop;
        // Tip at (8, 1), right side down to (11, 6.5), round the bottom to (5, 6.5) and back up;
        // the third curve mirrors the first about x 8.
        drop.moveTo(8.0, 1.0);
        drop.cubicTo(9.0, 3.5, 11.0, 4.5, 11.0, 6.5);
        drop.cubicTo(11.0, 10.0, 5.0, 10.0, 5.0, 6.5);
        drop.cubicTo(5.0, 4.5, 7.0, 3.5, 8.0, 1.0);
        DrawShape(painter, drop, colour);
        DrawGleam(painter, {6.6, 7.5}, {6.6, 6.0});
        return;
    }
    default:
        return;
    }
}

void DrawStuds(QPainter &painter, QColor colour)
{
    // The middle stud sits 0.6 lower, at 10.2 against 9.6, following the band's curved front; the
    // exact test against 8.0 holds because x comes straight from the list.
    for (const qreal x : {4.5, 8.0, 11.5})
        DrawGem(painter, {x, x == 8.0 ? 10.2 : 9.6}, 1.1, colour);
}

void DrawFur(QPainter &painter, QColor colour)
{
    QPainterPath fur;
    fur.moveTo(2.0, 6.5);
    const qreal tips[] = {3.0, 4.5, 6.0, 8.0, 10.0, 11.5, 13.0};
    for (const qreal x : tips) {
        // The dip before each tip is largest at x 8 (8.3): x 3 gives 6.5 − 0.75 + 1.8 = 7.55, and
        // its tip 3.5 higher plus 0.8 lands at 4.85, while the middle tip gets no 0.8 and lands at
        // 4.8.
        const qreal dip = 6.5 + (x - 8.0) * (x - 8.0) * -0.03 + 1.8;
        fur.lineTo(x - 0.7, dip);
        fur.lineTo(x, dip - 3.5 + (x == 8.0 ? 0.0 : 0.8));
    }
    fur.lineTo(14.0, 6.5);
    fur.lineTo(14.0, 8.5);
    // Control 11.5 puts the lower edge's lowest point at x 8, at (8.5 + 2·11.5 + 8.5) / 4 = 10.
    fur.quadTo(8.0, 11.5, 2.0, 8.5);
    fur.closeSubpath();
    DrawShape(painter, fur, colour);
}

void DrawBandStripe(QPainter &painter, qreal top, qreal bottom, QColor colour)
{
    // Both edges sag like the cylinder's front: each control point lies 2.5 below its ends, so the
    // middle drops 1.25 and the stripe stays 2 thick; for the band, middle is (5 + 11.5) / 2 =
    // 8.25. It is drawn without a pen.
    const qreal middle = (top + bottom) / 2.0;
    QPainterPath stripe;
    stripe.moveTo(2.5, middle - 1.0);
    stripe.quadTo(8.0, middle + 1.5, 13.5, middle - 1.0);
    stripe.lineTo(13.5, middle + 1.0);
    stripe.quadTo(8.0, middle + 3.5, 2.5, middle + 1.0);
    stripe.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(stripe);
}

void DrawSnake(QPainter &painter, QColor colour, QColor belly)
{
    QPainterPath hood;
    hood.moveTo(8.0, 11.5);
    hood.cubicTo(4.0, 11.0, 4.5, 4.0, 8.0, 2.5);
    hood.cubicTo(11.5, 4.0, 12.0, 11.0, 8.0, 11.5);
    // The hood takes the bracelet's own colour; only the belly strip uses the accent, and the eyes
    // are a fixed red.
    DrawShape(painter, hood, colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(belly);
    painter.drawEllipse(QRectF(7.0, 6.0, 2, 4.5));
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QPointF(6.8, 4.8), 0.6, 0.6);
    painter.drawEllipse(QPointF(9.2, 4.8), 0.6, 0.6);
}

QPainterPath GloveOutline()
{
    QPainterPath hand;
    hand.addRoundedRect(QRectF(4.0, 5.5, 8.5, 7.5), 1.5, 1.5);
    const qreal fingerTops[] = {3.0, 1.5, 2.0, 3.5};
    // Fingers step 2.1 but are 2.2 wide, so neighbours overlap by 0.1 and united() merges them
    // into one outline at x 4.0, 6.1, 8.2 and 10.3.
    for (int finger = 0; finger < 4; ++finger) {
        QPainterPath part;
        part.addRoundedRect(QRectF(4.0 + finger * 2.1, fingerTops[finger], 2.2, 6), 1.1, 1.1);
        hand = hand.united(part);
    }
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.0, -1.1, 5.0, 2.2), 1.1, 1.1);
    // Built around the origin so the rotation turns the thumb about its base, then moved to (3,
    // 9.5) beside the palm; −40 degrees tilts it upward.
    thumb = QTransform().translate(3.0, 9.5).rotate(-40).map(thumb);
    hand = hand.united(thumb);
    QPainterPath cuff;
    cuff.addRect(QRectF(3.5, 12.0, 9.5, 3.5));
    return hand.united(cuff);
}

void DrawGlove(QPainter &painter, const WristArmorLook &look)
{
    const QColor colour = QColor::fromRgba(look.colour);
    const QColor accent = QColor::fromRgba(look.accent);
    DrawShape(painter, GloveOutline(), colour);
    QPainterPath cuff;
    // Same rectangle as the cuff in GloveOutline, painted again so it can take the accent for
    // Cuff, or the glove colour divided in brightness by 1.15 otherwise.
    cuff.addRect(QRectF(3.5, 12.0, 9.5, 3.5));
    DrawShape(painter, cuff, look.mark == WristMark::Cuff ? accent : colour.darker(115));
    if (look.mark == WristMark::Knuckles) {
        painter.setPen(QPen(accent, 0.8));
        // Two accent lines run across the hand at y 7 and 9.5.
        painter.drawLine(QPointF(4.5, 7.0), QPointF(12.0, 7.0));
        painter.drawLine(QPointF(4.5, 9.5), QPointF(12.0, 9.5));
        DrawGleam(painter, {5.0, 10.5}, {5.0, 11.2});
    }
}

void DrawPad(QPainter &painter, const WristArmorLook &look)
{
    const QColor colour = QColor::fromRgba(look.colour);
    QPainterPath strap;
    strap.addRect(QRectF(0.5, 6.5, 15, 3));
    // The strap goes first so that the pad drawn after it covers its middle.
    DrawShape(painter, strap, QColor::fromRgba(look.accent));
    DrawShape(painter, Ellipse(3.0, 2.0, 10, 12), colour);
    painter.setPen(QPen(colour.lighter(150), 0.6, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(4.5, 3.5, 7, 9));
}

void DrawAmulet(QPainter &painter, const WristArmorLook &look)
{
    const QColor frame = QColor::fromRgba(look.colour);
    const QColor leaf = QColor::fromRgba(look.accent);
    painter.setPen(QPen(EdgeOf(frame), 0.8));
    painter.setBrush(Qt::NoBrush);
    // Drawn with no brush, so the chain stays an open curve whose lowest point is (8, 7.5), where
    // the pendant drawn next covers it.
    QPainterPath chain;
    chain.moveTo(2.0, 0.5);
    chain.quadTo(3.0, 7.5, 8.0, 7.5);
    chain.quadTo(13.0, 7.5, 14.0, 0.5);
    painter.drawPath(chain);
    DrawShape(painter, Ellipse(3.5, 6.0, 9, 9.5), frame);
    painter.setPen(QPen(EdgeOf(frame), 0.8));
    // Cream disc inside the frame, with the accent blade laid over it.
    painter.setBrush(QColor(250, 246, 230));
    painter.drawEllipse(QRectF(5.0, 7.5, 6, 6.5));
    QPainterPath blade;
    blade.moveTo(6.0, 13.0);
    blade.quadTo(5.5, 8.5, 10.0, 8.5);
    blade.quadTo(10.5, 13.0, 6.0, 13.0);
    DrawShape(painter, blade, leaf);
}

void DrawWristArmor(QPainter &painter, const WristArmorLook &look)
{
    const QColor colour = QColor::fromRgba(look.colour);
    const QColor accent = QColor::fromRgba(look.accent);
    switch (look.shape) {
    case WristShape::EmptySlot:
        DrawEmptySlot(painter);
        return;
    case WristShape::Ring:
        DrawRing(painter, colour);
        DrawStone(painter, look.mark, accent);
        return;
    case WristShape::Band:
        // The band spans 5 to 11.5 and the bracelet 7.5 to 10.5, so the bracelet is a thinner ring
        // of the same cylinder.
        DrawCylinder(painter, 5.0, 11.5, colour);
        if (look.mark == WristMark::Stripe)
            DrawBandStripe(painter, 5.0, 11.5, accent);
        if (look.mark == WristMark::Studs)
            DrawStuds(painter, accent);
        if (look.mark == WristMark::Fur)
            DrawFur(painter, accent);
        // The gleam comes after any mark so that it stays on top.
        DrawGleam(painter, {4.0, 8.0}, {4.0, 11.0});
        return;
    case WristShape::Bracelet:
        DrawCylinder(painter, 7.5, 10.5, colour);
        if (look.mark == WristMark::Stones) {
            // The middle stone sits 0.6 lower (11.3 against 10.7) to follow the lower rim's curve.
            for (const qreal x : {5.0, 8.0, 11.0})
                DrawGem(painter, {x, x == 8.0 ? 11.3 : 10.7}, 1.2, accent);
        }
        if (look.mark == WristMark::Snake)
            DrawSnake(painter, colour, accent);
        return;
    case WristShape::Glove:
        DrawGlove(painter, look);
        return;
    case WristShape::Pad:
        DrawPad(painter, look);
        return;
    case WristShape::Amulet:
        DrawAmulet(painter, look);
        return;
    }
}

}  // namespace

QIcon WristArmorPicture(int entry)
{
    // Negative entries or entries from 21 up give a null QIcon instead of reading past the table;
    // entry 0 paints the empty slot.
    if (entry < 0 || entry >= static_cast<int>(WristArmorLooks.size()))
        return {};
    const WristArmorLook look = WristArmorLooks[static_cast<std::size_t>(entry)];
    // The look is captured by value, so the icon keeps its own copy for whenever it is painted.
    return PaintedIcon([look](QPainter &painter) { DrawWristArmor(painter, look); });
}
