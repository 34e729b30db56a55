#pragma once
// An icon engine that paints a picture in code for every size it is asked for.

#include <QIconEngine>

#include <functional>

// Paints one picture into the 16 x 16 box (0, 0) - (16, 16).
using PictureFunction = std::function<void(QPainter &)>;

class PaintedIconEngine final : public QIconEngine
{
public:
    explicit PaintedIconEngine(PictureFunction picture);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

private:
    PictureFunction m_picture;
};

// A scalable icon of the picture.
QIcon PaintedIcon(PictureFunction picture);
