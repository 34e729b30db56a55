// Body armour: a handful of garment shapes, told apart by colour and small additions.

#include "pages/pictures/PaintedIconEngine.h"
#include "pages/pictures/PictureKit.h"
#include "pages/pictures/Pictures.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// EmptySlot draws only the empty-slot picture. Every other shape has an outline in ShapeOutline,
// over which the marks are painted.
enum class BodyShape { EmptySlot, Overalls, Suit, Robe, Vest, Dress, Cuirass, Bikini, Cape };

// Each addition is its own bit so a look can combine several; Pads | Belt is 257, and
// DrawBodyArmor tests each bit separately.
enum BodyMark : unsigned {
    NoMark = 0,
    Belt = 1u << 0,
    Wrap = 1u << 1,
    Chain = 1u << 2,
    Spikes = 1u << 3,
    Buttons = 1u << 4,
    Gem = 1u << 5,
    Shell = 1u << 6,
    Flower = 1u << 7,
    Pads = 1u << 8,
    HighCollar = 1u << 9,
    Plates = 1u << 10,
    Stripes = 1u << 11,
    Star = 1u << 12,
};

// One table row per armour: shape, body colour, one accent colour shared by all the row's marks,
// and the OR of its BodyMark bits.
struct BodyArmorLook {
    BodyShape shape;
    QRgb colour;
    QRgb accent;  // belt, collar, buttons, gem, flower, stripes, pads, cape lining
    unsigned marks;
};

// Indexed like BodyArmorNames.
constexpr std::array<BodyArmorLook, 21> BodyArmorLooks = {{
    {BodyShape::EmptySlot, 0, 0, NoMark},
    {BodyShape::Overalls, 0xff3f6fc0, 0xffe6b422, Buttons},
    {BodyShape::Suit, 0xffc8372d, 0xff2a2a2a, Wrap | Belt},
    {BodyShape::Robe, 0xff9b7fd1, 0xffe6b422, Belt},
    {BodyShape::Vest, 0xff9aa3ad, 0xff5a626c, Chain},
    {BodyShape::Suit, 0xff7a5a3a, 0xffc9d1da, Spikes},
    {BodyShape::Dress, 0xffe0609a, 0xffe6b422, Wrap},
    {BodyShape::Overalls, 0xff3f9b4f, 0xffe6b422, Buttons | Star},
    {BodyShape::Cuirass, 0xffaab4c0, 0, NoMark},
    {BodyShape::Vest, 0xffe3b23c, 0xff8a5a20, Buttons},
    {BodyShape::Vest, 0xff8a1f2e, 0xffff4060, Gem},
    {BodyShape::Suit, 0xfff08a24, 0xff2a2018, Stripes},
    {BodyShape::Bikini, 0xfff08a24, 0xff2a2018, Stripes},
    {BodyShape::Cuirass, 0xff7a4fc0, 0xff50e0f0, Gem},
    {BodyShape::Cuirass, 0xff5c8c3a, 0xffd8c070, Shell},
    {BodyShape::Suit, 0xff8fd070, 0xfff06aa8, Flower},
    {BodyShape::Suit, 0xff3d5a99, 0xffaab4c0, Pads | Belt},
    {BodyShape::Vest, 0xff4e9aa0, 0xffd0e8ea, Plates},
    {BodyShape::Cape, 0xff3a2d44, 0xffc02030, HighCollar},
    {BodyShape::Cuirass, 0xffd0452f, 0xffe6b422, Pads | Gem},
    {BodyShape::Cape, 0xff8fd6c8, 0xfff7c6e0, Gem},
}};

// Outlines are drawn on a 16-unit grid; every shown coordinate lies between 0.5 and 15.5.
// EmptySlot gives an empty path.
QPainterPath ShapeOutline(BodyShape shape)
{
    QPainterPath path;
    switch (shape) {
    case BodyShape::Suit:
        path.moveTo(5.5, 2.5);
        path.quadTo(8.0, 5.0, 10.5, 2.5);
        path.lineTo(13.5, 3.5);
        path.lineTo(15.0, 9.5);
        path.lineTo(12.5, 10.0);
        // This steps back in from the sleeve end to the body's side, so each sleeve is a flap
        // reaching from x 11.5 out to 15.
        path.lineTo(11.5, 7.0);
        path.lineTo(11.5, 14.5);
        path.lineTo(4.5, 14.5);
        path.lineTo(4.5, 7.0);
        path.lineTo(3.5, 10.0);
        path.lineTo(1.0, 9.5);
        path.lineTo(2.5, 3.5);
        break;
    case BodyShape::Robe:
        path.moveTo(5.5, 1.5);
        path.quadTo(8.0, 4.0, 10.5, 1.5);
        path.lineTo(13.5, 2.5);
        path.lineTo(15.5, 10.0);
        path.lineTo(12.5, 10.5);
        path.lineTo(11.5, 6.5);
        // The robe flares below the arms: the hem is 10 units wide against 7 for the chest.
        path.lineTo(13.0, 15.5);
        path.lineTo(3.0, 15.5);
        path.lineTo(4.5, 6.5);
        path.lineTo(3.5, 10.5);
        path.lineTo(0.5, 10.0);
        path.lineTo(2.5, 2.5);
        break;
    case BodyShape::Vest:
        path.moveTo(4.5, 2.5);
        path.lineTo(6.5, 2.5);
        path.lineTo(8.0, 7.0);
        path.lineTo(9.5, 2.5);
        path.lineTo(11.5, 2.5);
        path.lineTo(13.0, 5.0);
        path.lineTo(12.5, 14.5);
        path.lineTo(3.5, 14.5);
        path.lineTo(3.0, 5.0);
        break;
    case BodyShape::Dress:
        path.moveTo(5.5, 1.5);
        path.quadTo(8.0, 3.5, 10.5, 1.5);
        path.lineTo(12.0, 3.0);
        path.lineTo(11.0, 7.5);
        path.lineTo(14.0, 14.5);
        path.quadTo(8.0, 15.8, 2.0, 14.5);
        path.lineTo(5.0, 7.5);
        path.lineTo(4.0, 3.0);
        break;
    case BodyShape::Cuirass:
        path.moveTo(4.0, 3.5);
        path.quadTo(8.0, 5.0, 12.0, 3.5);
        path.lineTo(12.5, 9.5);
        path.quadTo(12.0, 13.5, 8.0, 14.5);
        path.quadTo(4.0, 13.5, 3.5, 9.5);
        break;
    case BodyShape::Overalls:
        path.moveTo(3.5, 8.5);
        path.lineTo(5.0, 8.5);
        path.lineTo(5.0, 3.5);
        path.lineTo(11.0, 3.5);
        path.lineTo(11.0, 8.5);
        path.lineTo(12.5, 8.5);
        path.lineTo(12.5, 15.0);
        path.lineTo(8.8, 15.0);
        path.lineTo(8.0, 11.0);
        path.lineTo(7.2, 15.0);
        path.lineTo(3.5, 15.0);
        break;
    case BodyShape::Bikini:
        // The bikini is three separate figures: two top triangles, each closed here, and a bottom
        // piece closed by the shared closeSubpath below.
        path.addPolygon(QPolygonF({{3.0, 7.5}, {7.5, 7.5}, {6.0, 3.5}}));
        path.closeSubpath();
        path.addPolygon(QPolygonF({{8.5, 7.5}, {13.0, 7.5}, {10.0, 3.5}}));
        path.closeSubpath();
        path.addPolygon(QPolygonF({{3.0, 10.0}, {13.0, 10.0}, {9.0, 14.5}, {7.0, 14.5}}));
        break;
    case BodyShape::Cape:
        path.moveTo(5.0, 3.0);
        path.lineTo(11.0, 3.0);
        path.lineTo(14.5, 15.0);
        path.quadTo(8.0, 13.5, 1.5, 15.0);
        break;
    case BodyShape::EmptySlot:
        break;
    }
    // Closes the last figure of each shape; on the empty path of EmptySlot it has nothing to
    // close.
    path.closeSubpath();
    return path;
}

// The vest's gem sits lower (y 9.5) because its V neckline runs down to y 7. The cape's gem sits
// at the collar, and every other shape uses 8.5.
QPointF GemPlace(BodyShape shape)
{
    switch (shape) {
    case BodyShape::Cape:
        return {8.0, 3.5};
    case BodyShape::Vest:
        return {8.0, 9.5};
    default:
        return {8.0, 8.5};
    }
}

// Round caps give short strokes soft ends.
void DrawLine(QPainter &painter, QColor colour, qreal width, QPointF from, QPointF to)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
}

// Each strap is stroked twice, a 2.2-wide edge line and then a 1.2-wide fill on top, which leaves
// a 0.5-wide rim on each side. DrawBodyArmor calls this before the outline so the body covers the
// strap ends.
void DrawStraps(QPainter &painter, QColor colour)
{
    DrawLine(painter, EdgeOf(colour), 2.2, {5.8, 4.0}, {4.5, 0.8});
    DrawLine(painter, EdgeOf(colour), 2.2, {10.2, 4.0}, {11.5, 0.8});
    DrawLine(painter, colour, 1.2, {5.8, 4.0}, {4.5, 0.8});
    DrawLine(painter, colour, 1.2, {10.2, 4.0}, {11.5, 0.8});
}

// The collar points are drawn before the cape body so they stick out from behind it. side mirrors
// them about x 8; side -1 gives corners (5.5, 4.5), (1.5, 0.5) and (6.5, 2).
void DrawCapeBack(QPainter &painter, const BodyArmorLook &look)
{
    const QColor lining = QColor::fromRgba(look.accent);
    if (look.marks & HighCollar) {
        for (const qreal side : {-1.0, 1.0})
            DrawShape(painter, Polygon({{8.0 + side * 2.5, 4.5}, {8.0 + side * 6.5, 0.5}, {8.0 + side * 1.5, 2.0}}),
                      lining);
    }
}

// The lining is 2 units wide at the neck and widens to about 6 at the hem. It is drawn after the
// cape body so it lies on top.
void DrawCapeLining(QPainter &painter, QColor lining)
{
    QPainterPath inside;
    inside.moveTo(7.0, 4.0);
    inside.lineTo(9.0, 4.0);
    inside.lineTo(11.0, 14.2);
    inside.quadTo(8.0, 13.5, 5.0, 14.2);
    inside.closeSubpath();
    DrawShape(painter, inside, lining);
}

// Two 5 by 4.5 ellipses spanning x 0.8 to 5.8 and 10.2 to 15.2, mirror images about x 8.
void DrawPauldrons(QPainter &painter, QColor colour)
{
    DrawShape(painter, Ellipse(0.8, 2.0, 5, 4.5), colour);
    DrawShape(painter, Ellipse(10.2, 2.0, 5, 4.5), colour);
}

// On the robe the belt is higher (y 8) and wider (8 units). On other shapes it sits at y 10 and is
// 7 units wide. It is always centred on x 8.
void DrawBelt(QPainter &painter, BodyShape shape, QColor colour)
{
    const qreal y = shape == BodyShape::Robe ? 8.0 : 10.0;
    const qreal half = shape == BodyShape::Robe ? 4.0 : 3.5;
    QPainterPath belt;
    belt.addRect(QRectF(8.0 - half, y, 2 * half, 1.8));
    DrawShape(painter, belt, colour);
}

// Two crossing strokes form the wrap. On the dress they start a unit higher because its neckline
// starts at y 1.5 rather than 2.5.
void DrawWrap(QPainter &painter, BodyShape shape, QColor colour)
{
    const qreal top = shape == BodyShape::Dress ? 2.5 : 3.5;
    painter.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6.0, top), QPointF(10.0, top + 4.5));
    painter.drawLine(QPointF(10.0, top), QPointF(8.0, top + 2.2));
}

// The rings are clipped to the vest so edge rings do not spill over, and save/restore keeps the
// clip from affecting later marks. Rows are 2 apart: rows at y 8.5 and 12.5 start at x 3 and the
// others at x 4, staggering the rings.
void DrawChain(QPainter &painter, const QPainterPath &vest, QColor colour)
{
    painter.save();
    painter.setClipPath(vest);
    painter.setPen(QPen(colour, 0.6));
    painter.setBrush(Qt::NoBrush);
    for (qreal y = 4.5; y < 15.0; y += 2.0)
        for (qreal x = (static_cast<int>(y) % 4 == 0) ? 3.0 : 4.0; x < 13.5; x += 2.0)
            painter.drawEllipse(QPointF(x, y), 0.8, 0.8);
    painter.restore();
}

// Each spike is a triangle whose half-base is 0.35 of its length, laid across it by turning along
// a quarter turn. For base (6, 9.5) and tip (6, 6.5), along is (0, -3), across is (1.05, 0), and
// the base corners are x 4.95 and 7.05.
void DrawSpikes(QPainter &painter, QColor colour)
{
    struct Spike {
        QPointF base;
        QPointF tip;
    };
    for (const Spike &spike : {Spike{{3.5, 4.5}, {0.5, 1.0}}, Spike{{12.5, 4.5}, {15.5, 1.0}},
                               Spike{{6.0, 9.5}, {6.0, 6.5}}, Spike{{10.0, 9.5}, {10.0, 6.5}}}) {
        const QPointF along = spike.tip - spike.base;
        const QPointF across = QPointF(-along.y(), along.x()) * 0.35;
        DrawShape(painter, Polygon({spike.base - across, spike.tip, spike.base + across}), colour);
    }
}

// Overalls get one button at each strap's foot; every other shape gets three down the centre line.
void DrawButtons(QPainter &painter, BodyShape shape, QColor colour)
{
    painter.setPen(QPen(EdgeOf(colour), 0.5));
    painter.setBrush(colour);
    if (shape == BodyShape::Overalls) {
        painter.drawEllipse(QPointF(6.0, 4.8), 0.9, 0.9);
        painter.drawEllipse(QPointF(10.0, 4.8), 0.9, 0.9);
    } else {
        for (const qreal y : {8.8, 11.0, 13.2})
            painter.drawEllipse(QPointF(8.0, y), 0.75, 0.75);
    }
}

// Draws a hexagon of radius 2.2 around (8, 8.5), plus a line from each corner outward by another
// radius, all clipped to the outline. Corner 0 at (10.2, 8.5) gets a line to (12.4, 8.5).
void DrawShell(QPainter &painter, const QPainterPath &mail, QColor colour)
{
    painter.save();
    painter.setClipPath(mail);
    painter.setPen(QPen(colour, 0.8));
    painter.setBrush(Qt::NoBrush);
    QPolygonF hexagon;
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = corner * std::numbers::pi / 3.0;
        hexagon << QPointF(8.0 + 2.2 * std::cos(angle), 8.5 + 2.2 * std::sin(angle));
    }
    painter.drawPolygon(hexagon);
    for (int corner = 0; corner < 6; ++corner)
        painter.drawLine(hexagon[corner], hexagon[corner] + (hexagon[corner] - QPointF(8.0, 8.5)));
    painter.restore();
}

// Five petals 72 degrees apart, the first straight up at -90 degrees. Each petal sits 1.3 from the
// centre, and the centre is always yellow whatever the accent.
void DrawFlower(QPainter &painter, QPointF centre, QColor colour)
{
    painter.setPen(QPen(EdgeOf(colour), 0.5));
    painter.setBrush(colour);
    for (int petal = 0; petal < 5; ++petal) {
        const double angle = petal * 2.0 * std::numbers::pi / 5.0 - std::numbers::pi / 2.0;
        painter.drawEllipse(centre + QPointF(1.3 * std::cos(angle), 1.3 * std::sin(angle)), 1.1, 1.1);
    }
    painter.setBrush(QColor(250, 220, 80));
    painter.drawEllipse(centre, 0.8, 0.8);
}

// Ten points alternate between radius 2.0 and 0.85, 36 degrees apart and starting straight up,
// giving a five-pointed star.
void DrawStar(QPainter &painter, QPointF centre, QColor colour)
{
    QPolygonF star;
    for (int point = 0; point < 10; ++point) {
        const double angle = point * std::numbers::pi / 5.0 - std::numbers::pi / 2.0;
        const double radius = point % 2 == 0 ? 2.0 : 0.85;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    QPainterPath path;
    path.addPolygon(star);
    path.closeSubpath();
    DrawShape(painter, path, colour);
}

// Three bands across the vest, clipped to it like the chain.
void DrawPlates(QPainter &painter, const QPainterPath &vest, QColor colour)
{
    painter.save();
    painter.setClipPath(vest);
    painter.setPen(QPen(colour, 0.8));
    for (const qreal y : {8.5, 11.0, 13.5})
        painter.drawLine(QPointF(2.0, y), QPointF(14.0, y));
    painter.restore();
}

// Paints back to front: parts that lie behind the body (straps, bikini tie, cape collar), then the
// outline, then the marks. Where marks overlap, later ones cover earlier ones, so a belt lies over
// a wrap. The cuirass always gets pauldrons, in the accent only with Pads; other shapes get them
// only with Pads. The cuirass gleam comes last.
void DrawBodyArmor(QPainter &painter, const BodyArmorLook &look)
{
    if (look.shape == BodyShape::EmptySlot) {
        DrawEmptySlot(painter);
        return;
    }
    const QColor colour = QColor::fromRgba(look.colour);
    const QColor accent = QColor::fromRgba(look.accent);

    if (look.shape == BodyShape::Overalls)
        DrawStraps(painter, colour);
    // The tie joins the two top triangles at their base line, y 7.5. It is drawn first so the
    // triangles cover its ends.
    if (look.shape == BodyShape::Bikini)
        DrawLine(painter, EdgeOf(colour), 0.8, {3.0, 7.5}, {13.0, 7.5});
    if (look.shape == BodyShape::Cape)
        DrawCapeBack(painter, look);

    const QPainterPath outline = ShapeOutline(look.shape);
    DrawShape(painter, outline, colour);

    if (look.shape == BodyShape::Cape)
        DrawCapeLining(painter, accent);
    // The vest's front opening runs from the bottom of the V at (8, 7) to the hem.
    if (look.shape == BodyShape::Vest)
        DrawLine(painter, EdgeOf(colour), 0.8, {8.0, 7.0}, {8.0, 14.5});
    if (look.marks & Stripes)
        DrawStripes(painter, outline, colour, accent);
    if (look.marks & Chain)
        DrawChain(painter, outline, accent);
    if (look.marks & Shell)
        DrawShell(painter, outline, accent);
    if (look.marks & Plates)
        DrawPlates(painter, outline, accent);
    if (look.shape == BodyShape::Cuirass)
        DrawPauldrons(painter, (look.marks & Pads) ? accent : colour);
    else if (look.marks & Pads)
        DrawPauldrons(painter, accent);
    if (look.marks & Wrap)
        DrawWrap(painter, look.shape, accent);
    if (look.marks & Belt)
        DrawBelt(painter, look.shape, accent);
    if (look.marks & Spikes)
        DrawSpikes(painter, accent);
    if (look.marks & Buttons)
        DrawButtons(painter, look.shape, accent);
    if (look.marks & Flower)
        DrawFlower(painter, {8.0, 9.5}, accent);
    if (look.marks & Star)
        DrawStar(painter, {8.0, 6.3}, accent);
    if (look.marks & Gem)
        DrawGem(painter, GemPlace(look.shape), 1.6, accent);
    if (look.shape == BodyShape::Cuirass)
        DrawGleam(painter, {5.0, 6.5}, {5.5, 10.0});
}

}  // namespace

// An entry outside the table gives a null QIcon. The lambda captures look by value, so the
// painting keeps its own copy of the row.
QIcon BodyArmorPicture(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(BodyArmorLooks.size()))
        return {};
    const BodyArmorLook look = BodyArmorLooks[static_cast<std::size_t>(entry)];
    return PaintedIcon([look](QPainter &painter) { DrawBodyArmor(painter, look); });
}
