/*
 * Wraps a drawing function in a QIcon engine that scales its 16 x 16 picture to any rectangle Qt
 * asks for. A disabled request goes through pixmap, which paints the Normal picture into an image
 * and greys it, so the two calls never loop. clone copies the function, and QIcon owns each engine
 * PaintedIcon makes.
 */
#include "pages/pictures/PaintedIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace {

constexpr qreal PictureBox = 16.0;

// Disabled pictures go grey and faint, like the style's own disabled icons.
void FadeToGrey(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Grey is squeezed into 64..191 and alpha cut to two fifths; for example, an opaque
            // white pixel becomes grey 191 with alpha 102.
            const int grey = qGray(pixel) / 2 + 64;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel) * 2 / 5);
        }
    }
}

}  // namespace

PaintedIconEngine::PaintedIconEngine(PictureFunction picture)
    : m_picture(std::move(picture))
{
}

void PaintedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    if (mode == QIcon::Disabled) {
        const qreal ratio = painter->device()->devicePixelRatioF();
        // Renders at device pixels. For example, a 16 x 16 rect at ratio 2 gives a 32 x 32 pixmap
        // that is drawn back at 16 x 16.
        QPixmap faded = pixmap(rect.size() * ratio, mode, state);
        faded.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), faded);
        return;
    }
    // Non-square rectangles get the picture centred in the largest square that fits.
    const qreal side = std::min(rect.width(), rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // For example, a 40 x 24 rect gets side 24, moves right by 8 and scales by 1.5.
    painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    painter->scale(side / PictureBox, side / PictureBox);
    m_picture(*painter);
    painter->restore();
}

QPixmap PaintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(&painter, image.rect(), QIcon::Normal, state);
    }
    if (mode == QIcon::Disabled)
        FadeToGrey(image);
    return QPixmap::fromImage(std::move(image));
}

QIconEngine *PaintedIconEngine::clone() const
{
    return new PaintedIconEngine(m_picture);
}

QIcon PaintedIcon(PictureFunction picture)
{
    return QIcon(new PaintedIconEngine(std::move(picture)));
}
