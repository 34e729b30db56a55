#pragma once
// Drawing helpers shared by the pictures; every coordinate is in the 16 x 16 picture box.

#include <QColor>
#include <QPainterPath>
#include <QPointF>

#include <initializer_list>

class QPainter;

// The dark edge drawn around a shape of this colour.
QColor EdgeOf(QColor fill);
// Fills the shape with the colour lit from the top left and draws its edge.
void DrawShape(QPainter &painter, const QPainterPath &shape, QColor fill);
// A short white gleam, for metal and glass.
void DrawGleam(QPainter &painter, QPointF from, QPointF to);
// A round cut stone with a highlight.
void DrawGem(QPainter &painter, QPointF centre, qreal radius, QColor colour);
// Slanting bands down from the top of a shape of colour fill, as on a tiger's coat.
void DrawStripes(QPainter &painter, const QPainterPath &shape, QColor fill, QColor stripe);
// A faint dotted frame: an empty equipment slot.
void DrawEmptySlot(QPainter &painter);

QPainterPath Ellipse(qreal x, qreal y, qreal width, qreal height);
// A closed outline through the points, in order.
QPainterPath Polygon(std::initializer_list<QPointF> points);
