// Head gear: a handful of shapes, told apart by colour and small additions.

#include "pages/pictures/PaintedIconEngine.h"
#include "pages/pictures/PictureKit.h"
#include "pages/pictures/Pictures.h"

#include <QPainter>

#include <array>

namespace {

// EmptySlot, BareHead and Bow are drawn whole by their own functions and have empty outlines; the
// other shapes take an outline and marks.
enum class HeadShape { EmptySlot, BareHead, Bandanna, Bow, Cap, Helm, Hood, Tiara, Circlet, Crown };

// Each addition is its own bit so a look can combine several, such as RoundEars | Tail;
// DrawHeadGear tests each bit separately.
enum HeadMark : unsigned {
    NoMark = 0,
    LongEars = 1u << 0,
    RoundEars = 1u << 1,
    Feather = 1u << 2,
    Stripes = 1u << 3,
    Crest = 1u << 4,
    Horn = 1u << 5,
    Horns = 1u << 6,
    Wings = 1u << 7,
    Spike = 1u << 8,
    Bill = 1u << 9,
    Gem = 1u << 10,
    Visor = 1u << 11,
    Quilting = 1u << 12,
    Rivets = 1u << 13,
    Seams = 1u << 14,
    Tail = 1u << 15,
};

// One table row per head gear: shape, main colour, a single accent shared by every mark of the
// row, and the OR of its HeadMark bits.
struct HeadGearLook {
    HeadShape shape;
    QRgb colour;
    QRgb accent;  // ears' insides, feather, horn, gem, bill, stripes, tail rings
    unsigned marks;
};

// Indexed like HeadGearNames.
constexpr std::array<HeadGearLook, 22> HeadGearLooks = {{
    {HeadShape::EmptySlot, 0, 0, NoMark},
    {HeadShape::BareHead, 0xfff2c9a0, 0, NoMark},
    {HeadShape::Bandanna, 0xffd2383a, 0xfffff4e0, NoMark},
    {HeadShape::Bow, 0xfff06aa8, 0, NoMark},
    {HeadShape::Cap, 0xfff5dc6e, 0xfff3a0b0, LongEars},
    {HeadShape::Cap, 0xff9a6a3a, 0, Seams},
    {HeadShape::Cap, 0xff3d9a4a, 0xffe04a3a, Feather},
    {HeadShape::Cap, 0xffa9b4c2, 0, Rivets},
    {HeadShape::Tiara, 0xffe6b422, 0xffe0306a, Gem},
    {HeadShape::Cap, 0xff8d7b6a, 0xff4a3f36, RoundEars | Tail},
    {HeadShape::Hood, 0xff4a78c2, 0, Quilting},
    {HeadShape::Cap, 0xfff08a24, 0xff2a2018, RoundEars | Stripes},
    {HeadShape::Circlet, 0xffc9d1da, 0xff3a7ae0, Gem},
    {HeadShape::Helm, 0xffa9b4c2, 0xffd4203a, Visor | Gem},
    {HeadShape::Helm, 0xffeef0f5, 0xffe6b422, Horn},
    {HeadShape::Helm, 0xff3f9a5a, 0xfff0e6c8, Horns},
    {HeadShape::Helm, 0xfff4d03f, 0xfff08a24, Bill},
    {HeadShape::Helm, 0xff7d8793, 0xffc9d1da, Spike},
    {HeadShape::Cap, 0xfff2f2f2, 0xffd83030, Crest},
    {HeadShape::Helm, 0xff7b52b9, 0xff30c0a0, Gem},
    {HeadShape::Helm, 0xffb8862b, 0xfff5ecd8, Wings},
    {HeadShape::Crown, 0xfff3b6d8, 0xff5fd0e6, Gem},
}};

// Outlines on the same 16-unit grid as the other pictures. Unlike the body armour outlines, each
// figure is closed inside its own case.
QPainterPath ShapeOutline(HeadShape shape)
{
    QPainterPath path;
    switch (shape) {
    case HeadShape::Cap:
        path.moveTo(2.5, 11.5);
        // The arc runs from 180 degrees back to 0 over the top of a rectangle centred at y 11.5,
        // so the cap is a half ellipse from (2.5, 11.5) to (13.5, 11.5) rising to y 4.
        path.arcTo(QRectF(2.5, 4.0, 11, 15), 180, -180);
        path.closeSubpath();
        break;
    case HeadShape::Helm:
        path.moveTo(2.5, 14.5);
        path.lineTo(2.5, 8.5);
        // The helm is a dome over straight sides down to y 14.5. The face opening cut back in from
        // x 10.5 to 5.5 rises to y 10.5.
        path.arcTo(QRectF(2.5, 2.5, 11, 12), 180, -180);
        path.lineTo(13.5, 14.5);
        path.lineTo(10.5, 14.5);
        path.lineTo(10.5, 10.5);
        path.lineTo(5.5, 10.5);
        path.lineTo(5.5, 14.5);
        path.closeSubpath();
        break;
    case HeadShape::Hood:
        path.moveTo(2.5, 14.5);
        path.lineTo(2.5, 8.0);
        path.cubicTo(2.5, 3.0, 5.0, 1.5, 8.0, 1.5);
        path.cubicTo(11.0, 1.5, 13.5, 3.0, 13.5, 8.0);
        path.lineTo(13.5, 14.5);
        path.closeSubpath();
        break;
    case HeadShape::Bandanna:
        path.moveTo(1.5, 6.5);
        path.quadTo(8.0, 2.5, 14.5, 6.5);
        path.lineTo(14.5, 9.5);
        path.quadTo(8.0, 5.5, 1.5, 9.5);
        path.closeSubpath();
        break;
    case HeadShape::Tiara:
        path.moveTo(2.5, 13.5);
        path.quadTo(8.0, 10.5, 13.5, 13.5);
        path.lineTo(13.5, 11.0);
        path.lineTo(10.0, 9.0);
        path.lineTo(8.0, 4.0);
        path.lineTo(6.0, 9.0);
        path.lineTo(2.5, 11.0);
        path.closeSubpath();
        break;
    case HeadShape::Circlet:
        path.addEllipse(QRectF(1.5, 6.5, 13, 7));
        // The inner ellipse lies inside the outer one, and a path fills odd-even by default, so
        // the inner area stays unfilled and the circlet is a ring.
        path.addEllipse(QRectF(3.0, 7.8, 10, 4.2));
        break;
    case HeadShape::Crown:
        path.moveTo(2.5, 13.5);
        path.lineTo(2.5, 5.5);
        path.lineTo(5.25, 8.5);
        path.lineTo(8.0, 3.5);
        path.lineTo(10.75, 8.5);
        path.lineTo(13.5, 5.5);
        path.lineTo(13.5, 13.5);
        path.closeSubpath();
        break;
    case HeadShape::EmptySlot:
    case HeadShape::BareHead:
    case HeadShape::Bow:
        break;
    }
    return path;
}

// Each gem sits on its shape's front: the tiara's centre, the circlet's lower band and the crown's
// body. Every other shape puts it at (8, 7).
QPointF GemPlace(HeadShape shape)
{
    switch (shape) {
    case HeadShape::Tiara:
        return {8.0, 9.5};
    case HeadShape::Circlet:
        return {8.0, 12.5};
    case HeadShape::Crown:
        return {8.0, 10.5};
    default:
        return {8.0, 7.0};
    }
}

// Ears and neck are drawn before the face ellipse so the face covers their inner edges.
void DrawBareHead(QPainter &painter, QColor skin)
{
    DrawShape(painter, Ellipse(2.5, 6.0, 2.5, 3.5), skin);
    DrawShape(painter, Ellipse(11.0, 6.0, 2.5, 3.5), skin);
    DrawShape(painter, Polygon({{6.0, 11.0}, {10.0, 11.0}, {10.5, 15.5}, {5.5, 15.5}}), skin);
    DrawShape(painter, Ellipse(3.5, 1.5, 9, 11), skin);
}

// The darker tails go first, then the two loops mirrored about x 8, then the slightly darker knot
// over their meeting point.
void DrawBow(QPainter &painter, QColor colour)
{
    DrawShape(painter, Polygon({{7.5, 8.5}, {5.0, 14.5}, {6.5, 14.0}, {8.0, 12.5}, {9.5, 14.0}, {11.0, 14.5}, {8.5, 8.5}}),
              colour.darker(115));
    for (const qreal side : {-1.0, 1.0}) {
        QPainterPath loop;
        loop.moveTo(8.0, 8.0);
        // Each loop leaves the centre (8, 8), swings out to 6.5 units on its side and curves back
        // to the centre.
        loop.cubicTo(8.0 + side * 3.0, 2.0, 8.0 + side * 7.0, 3.0, 8.0 + side * 6.5, 8.0);
        loop.cubicTo(8.0 + side * 7.0, 12.5, 8.0 + side * 3.0, 12.0, 8.0, 8.0);
        DrawShape(painter, loop, colour);
    }
    DrawShape(painter, Ellipse(6.5, 6.5, 3, 3), colour.darker(110));
}

// The tails hang down at the right. DrawHeadGear calls this before the outline, so the band covers
// their tops.
void DrawBandannaTails(QPainter &painter, QColor colour)
{
    DrawShape(painter, Polygon({{12.0, 8.0}, {15.5, 12.5}, {13.5, 13.5}}), colour.darker(115));
    DrawShape(painter, Polygon({{11.5, 8.5}, {12.5, 14.5}, {10.5, 14.0}}), colour);
}

// Three accent dots along the band's upper curve.
void DrawDots(QPainter &painter, QColor colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QPointF &dot : {QPointF(4.0, 6.8), QPointF(8.0, 5.3), QPointF(12.0, 6.8)})
        painter.drawEllipse(dot, 0.8, 0.8);
}

// Each ear is drawn in its own coordinates: moved to its base, and for long ears turned by side
// times 18 degrees so both lean outward. save/restore keeps the transforms of the two sides from
// adding up. Round ears are drawn at (4, 5.5) and (12, 5.5) unturned.
void DrawEars(QPainter &painter, const HeadGearLook &look)
{
    const QColor colour = QColor::fromRgba(look.colour);
    const QColor inside = QColor::fromRgba(look.accent);
    for (const qreal side : {-1.0, 1.0}) {
        painter.save();
        if (look.marks & LongEars) {
            painter.translate(8.0 + side * 3.0, 4.5);
            painter.rotate(side * 18.0);
            DrawShape(painter, Ellipse(-1.6, -4.5, 3.2, 8), colour);
            painter.setPen(Qt::NoPen);
            painter.setBrush(inside);
            painter.drawEllipse(QRectF(-0.6, -3.3, 1.2, 5));
        } else {
            painter.translate(8.0 + side * 4.0, 5.5);
            DrawShape(painter, Ellipse(-2.0, -2.0, 4, 4), colour);
            painter.setPen(Qt::NoPen);
            painter.setBrush(inside);
            painter.drawEllipse(QPointF(0.0, 0.0), 0.9, 0.9);
        }
        painter.restore();
    }
}

// A leaf-shaped vane rising to the upper right, with a quill line drawn along it.
void DrawFeather(QPainter &painter, QColor colour)
{
    QPainterPath vane;
    vane.moveTo(9.5, 8.0);
    vane.quadTo(10.0, 2.0, 15.0, 0.5);
    vane.quadTo(14.5, 6.0, 9.5, 8.0);
    DrawShape(painter, vane, colour);
    painter.setPen(QPen(EdgeOf(colour), 0.6));
    painter.drawLine(QPointF(9.8, 7.8), QPointF(14.5, 1.0));
}

// A ringed tail hanging down the side of a fur cap.
void DrawTail(QPainter &painter, QColor colour, QColor rings)
{
    // The tail curls from the cap's right side down to the bottom edge. The rings are sloped lines
    // clipped to the tail, so they never run outside it.
    QPainterPath tail;
    tail.moveTo(11.0, 7.0);
    tail.cubicTo(14.5, 7.0, 15.5, 10.5, 15.0, 15.5);
    tail.lineTo(12.5, 15.5);
    tail.cubicTo(12.5, 12.0, 12.5, 10.0, 10.5, 9.5);
    tail.closeSubpath();
    DrawShape(painter, tail, colour);
    painter.save();
    painter.setClipPath(tail);
    painter.setPen(QPen(rings, 1.2));
    for (const qreal y : {9.5, 12.0, 14.5})
        painter.drawLine(QPointF(10.0, y + 0.8), QPointF(16.0, y - 0.8));
    painter.restore();
}

// A comb of three bumps across the top, between x 5 and 11.
void DrawCrest(QPainter &painter, QColor colour)
{
    QPainterPath comb;
    comb.moveTo(5.0, 6.0);
    comb.quadTo(4.0, 2.0, 6.5, 3.0);
    comb.quadTo(7.0, 0.5, 9.0, 2.0);
    comb.quadTo(11.5, 1.0, 11.0, 4.0);
    comb.lineTo(11.0, 6.0);
    comb.closeSubpath();
    DrawShape(painter, comb, colour);
}

// The horns are mirrored about x 8 and curve out and up to x 0.5 and 15.5 at the top.
void DrawHorns(QPainter &painter, QColor colour)
{
    for (const qreal side : {-1.0, 1.0}) {
        QPainterPath horn;
        horn.moveTo(8.0 + side * 3.5, 5.0);
        horn.quadTo(8.0 + side * 7.0, 4.5, 8.0 + side * 7.5, 0.5);
        horn.quadTo(8.0 + side * 5.0, 3.0, 8.0 + side * 2.0, 3.5);
        horn.closeSubpath();
        DrawShape(painter, horn, colour);
    }
}

// Each wing rises from the helm's side to a tip at the grid edge. Its outer edge steps in and out
// three times to suggest feathers.
void DrawWings(QPainter &painter, QColor colour)
{
    for (const qreal side : {-1.0, 1.0}) {
        QPainterPath wing;
        wing.moveTo(8.0 + side * 4.5, 9.0);
        wing.cubicTo(8.0 + side * 5.0, 4.0, 8.0 + side * 6.5, 1.5, 8.0 + side * 8.0, 0.5);
        wing.lineTo(8.0 + side * 8.0, 3.0);
        wing.lineTo(8.0 + side * 6.8, 3.5);
        wing.lineTo(8.0 + side * 8.0, 5.5);
        wing.lineTo(8.0 + side * 6.5, 6.0);
        wing.lineTo(8.0 + side * 7.5, 8.0);
        wing.lineTo(8.0 + side * 5.5, 8.5);
        wing.closeSubpath();
        DrawShape(painter, wing, colour);
    }
}

// The tip reaches y -0.5, just above the grid, and a darker collar sits at the spike's base.
void DrawSpike(QPainter &painter, QColor colour)
{
    DrawShape(painter, Polygon({{6.0, 4.0}, {8.0, -0.5}, {10.0, 4.0}}), colour);
    DrawShape(painter, Ellipse(6.5, 2.5, 3, 1.8), colour.darker(115));
}

void DrawHorn(QPainter &painter, QColor colour)
{
    // A single narrow horn at the centre front, with two ridge lines across it.
    DrawShape(painter, Polygon({{6.8, 5.0}, {8.0, -0.5}, {9.2, 5.0}}), colour);
    painter.setPen(QPen(EdgeOf(colour), 0.5));
    painter.drawLine(QPointF(7.2, 3.5), QPointF(8.8, 3.0));
    painter.drawLine(QPointF(7.5, 2.0), QPointF(8.5, 1.6));
}

void DrawBill(QPainter &painter, QColor colour)
{
    // The bill is painted over the lower face, and the two dark eyes sit above it.
    DrawShape(painter, Ellipse(4.0, 9.0, 8, 4), colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawEllipse(QPointF(5.8, 6.8), 0.9, 0.9);
    painter.drawEllipse(QPointF(10.2, 6.8), 0.9, 0.9);
}

void DrawVisor(QPainter &painter, QColor colour)
{
    QPainterPath plate;
    // A darker plate fills the helm's face opening, and a dark slit runs across it.
    plate.addRect(QRectF(5.5, 10.0, 5, 4.5));
    DrawShape(painter, plate, colour.darker(120));
    painter.setPen(QPen(QColor(30, 30, 40), 1.0));
    painter.drawLine(QPointF(6.5, 11.5), QPointF(9.5, 11.5));
}

// Draws diagonals both ways, 4 units apart, in a lighter dashed line. The offsets run from -12 so
// the lines cover the whole grid, and the hood outline clips them.
void DrawQuilting(QPainter &painter, const QPainterPath &hood, QColor colour)
{
    painter.save();
    painter.setClipPath(hood);
    painter.setPen(QPen(colour.lighter(150), 0.6, Qt::DashLine));
    for (qreal offset = -12.0; offset < 16.0; offset += 4.0) {
        painter.drawLine(QPointF(offset, 0.0), QPointF(offset + 16.0, 16.0));
        painter.drawLine(QPointF(offset + 16.0, 0.0), QPointF(offset, 16.0));
    }
    painter.restore();
}

// A dark oval face opening is painted over the hood.
void DrawHoodOpening(QPainter &painter, QColor colour)
{
    painter.setPen(QPen(EdgeOf(colour), 1.0));
    painter.setBrush(colour.darker(220));
    painter.drawEllipse(QRectF(5.0, 5.5, 6, 8));
}

void DrawRivets(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    // The rivets use a fixed dark grey whatever the cap's colours.
    painter.setBrush(QColor(70, 76, 86));
    for (const qreal x : {4.5, 8.0, 11.5})
        painter.drawEllipse(QPointF(x, 9.3), 0.7, 0.7);
}

void DrawSeams(QPainter &painter, QColor colour)
{
    painter.setPen(QPen(EdgeOf(colour), 0.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(8.0, 4.5), QPointF(8.0, 11.0));
    // drawArc takes angles in sixteenths of a degree. The two arcs start at the top (90 degrees)
    // and sweep 70 degrees to each side.
    painter.drawArc(QRectF(4.5, 4.5, 7, 13), 90 * 16, 70 * 16);
    painter.drawArc(QRectF(4.5, 4.5, 7, 13), 90 * 16, -70 * 16);
    DrawShape(painter, Ellipse(7.0, 3.3, 2, 2), colour);
}

// Three shapes return early with their own drawing. The rest paint back to front: parts sticking
// out from behind, the outline, a brim on caps, then the marks. A later mark covers an earlier one
// where they overlap, and the gleam on helms and caps comes last.
void DrawHeadGear(QPainter &painter, const HeadGearLook &look)
{
    const QColor colour = QColor::fromRgba(look.colour);
    const QColor accent = QColor::fromRgba(look.accent);
    switch (look.shape) {
    case HeadShape::EmptySlot:
        DrawEmptySlot(painter);
        return;
    case HeadShape::BareHead:
        DrawBareHead(painter, colour);
        return;
    case HeadShape::Bow:
        DrawBow(painter, colour);
        return;
    default:
        break;
    }

    // Parts that stick out from behind the main shape.
    if (look.marks & (LongEars | RoundEars))
        DrawEars(painter, look);
    if (look.marks & Feather)
        DrawFeather(painter, accent);
    if (look.marks & Crest)
        DrawCrest(painter, accent);
    if (look.marks & Horns)
        DrawHorns(painter, accent);
    if (look.marks & Wings)
        DrawWings(painter, accent);
    if (look.marks & Spike)
        DrawSpike(painter, accent);
    if (look.shape == HeadShape::Bandanna)
        DrawBandannaTails(painter, colour);

    const QPainterPath outline = ShapeOutline(look.shape);
    DrawShape(painter, outline, colour);

    if (look.shape == HeadShape::Cap) {
        QPainterPath brim;
        // The brim is a darker rounded band across the cap's lower edge.
        brim.addRoundedRect(QRectF(1.5, 10.5, 13, 3), 1.5, 1.5);
        DrawShape(painter, brim, colour.darker(115));
    }
    if (look.marks & Quilting)
        DrawQuilting(painter, outline, colour);
    if (look.shape == HeadShape::Hood)
        DrawHoodOpening(painter, colour);
    if (look.shape == HeadShape::Bandanna)
        DrawDots(painter, accent);
    if (look.marks & Stripes)
        DrawStripes(painter, outline, colour, accent);
    if (look.marks & Tail)
        DrawTail(painter, colour, accent);
    if (look.marks & Seams)
        DrawSeams(painter, colour);
    if (look.marks & Rivets)
        DrawRivets(painter);
    if (look.marks & Visor)
        DrawVisor(painter, colour);
    if (look.marks & Bill)
        DrawBill(painter, accent);
    if (look.marks & Horn)
        DrawHorn(painter, accent);
    // The circlet's gem is smaller (1.5 against 1.8) to fit its thin band.
    if (look.marks & Gem)
        DrawGem(painter, GemPlace(look.shape), look.shape == HeadShape::Circlet ? 1.5 : 1.8, accent);
    if (look.shape == HeadShape::Helm || look.shape == HeadShape::Cap)
        DrawGleam(painter, QPointF(4.5, 7.5), QPointF(5.5, 5.5));
}

}  // namespace

// An entry outside the table gives a null QIcon. The lambda captures look by value, so the
// painting keeps its own copy of the row.
QIcon HeadGearPicture(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(HeadGearLooks.size()))
        return {};
    const HeadGearLook look = HeadGearLooks[static_cast<std::size_t>(entry)];
    return PaintedIcon([look](QPainter &painter) { DrawHeadGear(painter, look); });
}
