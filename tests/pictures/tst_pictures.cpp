// The painted pictures: every entry draws something at every scale, entries of a list look
// different, and indices outside a list give no picture.

#include "pages/pictures/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <cstdlib>

namespace {

// The 22 valid entries, 0 to 21; -1 and 22 are checked as null below.
QList<QIcon> HeadGearPictures()
{
    QList<QIcon> pictures;
    for (int entry = 0; entry < 22; ++entry)
        pictures << HeadGearPicture(entry);
    return pictures;
}

// Entries 0 to 20; 21 is checked as null below.
QList<QIcon> BodyArmorPictures()
{
    QList<QIcon> pictures;
    for (int entry = 0; entry < 21; ++entry)
        pictures << BodyArmorPicture(entry);
    return pictures;
}

// Entries 0 to 20; 21 is checked as null below.
QList<QIcon> WristArmorPictures()
{
    QList<QIcon> pictures;
    for (int entry = 0; entry < 21; ++entry)
        pictures << WristArmorPicture(entry);
    return pictures;
}

// Entries 0 to 4; 5 is checked as null below.
QList<QIcon> EquipPictures()
{
    QList<QIcon> pictures;
    for (int index = 0; index < 5; ++index)
        pictures << EquipPicture(index);
    return pictures;
}

// Only these item numbers have pictures here; 8 and 12 are checked as null below.
QList<QIcon> UtilityItemPictures()
{
    QList<QIcon> pictures;
    for (const int item : {0, 1, 2, 3, 4, 5, 10, 11})
        pictures << ItemPicture(item);
    return pictures;
}

// Asks for 16 by 16 logical pixels, so the pixmap has 16 × ratio device pixels, e.g. 24 by 24 at
// 1.5. ARGB32 makes pixel() carry alpha for qAlpha.
QImage Render(const QIcon &icon, qreal ratio, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), ratio, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A minimumAlpha of 1 counts every pixel that shows at all; 255 counts only fully opaque ones.
int CountPixels(const QImage &image, int minimumAlpha)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) >= minimumAlpha ? 1 : 0;
    return count;
}

// Mean difference of the alpha channels of two images of one size, 0..255.
double AlphaDistance(const QImage &a, const QImage &b)
{
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
    // b is read with a's size, so the two must match. Example: two 16 by 16 images that differ by
    // 255 on 20 pixels give 5100 / 256 ≈ 19.9, just under the limit of 20 used below.
    return sum / (a.width() * a.height());
}

// Pixels where some channel differs by more than a faint antialiasing shade.
int CountClearlyDifferentPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest of the four channel differences; it must exceed 48 for the pixel to
            // count.
            const int largest = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            count += largest > 48 ? 1 : 0;
        }
    }
    return count;
}

void AddPictureLists()
{
    QTest::addColumn<QList<QIcon>>("pictures");
    QTest::addColumn<int>("emptySlot");   // faint but visible, or -1
    QTest::addColumn<int>("invisible");   // fully transparent, or -1
    // In the three armour lists, entry 0 is the faint empty slot; in the wearers list, entry 0
    // draws nothing.
    QTest::newRow("head gear") << HeadGearPictures() << 0 << -1;
    QTest::newRow("body armour") << BodyArmorPictures() << 0 << -1;
    QTest::newRow("wrist armour") << WristArmorPictures() << 0 << -1;
    QTest::newRow("wearers") << EquipPictures() << -1 << 0;
    QTest::newRow("party items") << UtilityItemPictures() << -1 << -1;
    QTest::newRow("program icon") << QList<QIcon>{ProgramIcon()} << -1 << -1;
}

}  // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureRendersAtEveryScale_data();
    void everyPictureRendersAtEveryScale();
    void entriesOfAListLookDifferent_data();
    void entriesOfAListLookDifferent();
    void outOfRangeGivesNullIcon_data();
    void outOfRangeGivesNullIcon();
    void paintingIntoARectangleMatchesThePixmap_data();
    void paintingIntoARectangleMatchesThePixmap();
    void disabledPictureIsGreyAndFainter();
};

void PicturesTest::everyPictureRendersAtEveryScale_data()
{
    AddPictureLists();
}

void PicturesTest::everyPictureRendersAtEveryScale()
{
    QFETCH(QList<QIcon>, pictures);
    QFETCH(int, emptySlot);
    QFETCH(int, invisible);

    for (int entry = 0; entry < pictures.size(); ++entry) {
        const QIcon &icon = pictures[entry];
        QVERIFY2(!icon.isNull(), qPrintable(QStringLiteral("entry %1").arg(entry)));
        const QImage base = Render(icon, 1.0);
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
            const QString where = QStringLiteral("entry %1 at ratio %2").arg(entry).arg(ratio);
            const QPixmap pixmap = icon.pixmap(QSize(16, 16), ratio);
            // QSize times ratio, e.g. 16 × 1.5 = 24 per side.
            QCOMPARE(pixmap.size(), QSize(16, 16) * ratio);
            QCOMPARE(pixmap.devicePixelRatio(), ratio);

            const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
            const int area = image.width() * image.height();
            if (entry == invisible) {
                QVERIFY2(CountPixels(image, 1) == 0, qPrintable(where));
            } else if (entry == emptySlot) {
                // The empty slot only needs some pixel that is not fully transparent.
                QVERIFY2(CountPixels(image, 1) > 0, qPrintable(where));
            } else {
                // At least 1/32 of the pixels must be fully opaque, e.g. 8 of 256 at ratio 1 or 72
                // of 2304 at ratio 3.
                QVERIFY2(CountPixels(image, 255) * 32 >= area, qPrintable(where));
            }
            // Drawn afresh for the size, yet the same picture in the same place.
            const QImage shrunk = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The high-ratio picture, scaled back to 16 by 16, must keep a mean alpha difference
            // under 20 from the ratio-1 one.
            QVERIFY2(AlphaDistance(shrunk, base) < 20.0, qPrintable(where));
        }
    }
}

void PicturesTest::entriesOfAListLookDifferent_data()
{
    AddPictureLists();
}

void PicturesTest::entriesOfAListLookDifferent()
{
    QFETCH(QList<QIcon>, pictures);

    QList<QImage> images;
    for (const QIcon &icon : pictures)
        images << Render(icon, 1.0);
    // Each pair once, so the 22 head gear entries give 231 comparisons, each needing 16 clearly
    // different pixels.
    for (int a = 0; a < images.size(); ++a) {
        for (int b = a + 1; b < images.size(); ++b) {
            QVERIFY2(CountClearlyDifferentPixels(images[a], images[b]) >= 16,
                     qPrintable(QStringLiteral("entries %1 and %2").arg(a).arg(b)));
        }
    }
}

void PicturesTest::outOfRangeGivesNullIcon_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::newRow("head gear -1") << HeadGearPicture(-1);
    QTest::newRow("head gear 22") << HeadGearPicture(22);
    QTest::newRow("body armour -1") << BodyArmorPicture(-1);
    QTest::newRow("body armour 21") << BodyArmorPicture(21);
    QTest::newRow("wrist armour -1") << WristArmorPicture(-1);
    QTest::newRow("wrist armour 21") << WristArmorPicture(21);
    QTest::newRow("wearer -1") << EquipPicture(-1);
    QTest::newRow("wearer 5") << EquipPicture(5);
    QTest::newRow("key item 8") << ItemPicture(8);
    QTest::newRow("item 12") << ItemPicture(12);
}

void PicturesTest::outOfRangeGivesNullIcon()
{
    QFETCH(QIcon, icon);
    QVERIFY(icon.isNull());
    QVERIFY(icon.pixmap(16).isNull());
}

void PicturesTest::paintingIntoARectangleMatchesThePixmap_data()
{
    QTest::addColumn<QRect>("target");
    QTest::newRow("square away from the corner") << QRect(8, 8, 32, 32);
    QTest::newRow("wide rectangle, centred") << QRect(0, 8, 48, 32);
    QTest::newRow("tall rectangle, centred") << QRect(8, 0, 32, 48);
}

void PicturesTest::paintingIntoARectangleMatchesThePixmap()
{
    QFETCH(QRect, target);

    const QIcon icon = ProgramIcon();
    QImage canvas(48, 48, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // The painter is destroyed at the end of this block, which ends painting before the canvas
        // is read.
        QPainter painter(&canvas);
        icon.paint(&painter, target);
    }
    const QImage expected = icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    // Every target puts a centred 32 by 32 square at (8, 8): the 48-wide rectangle from x 0 and
    // the 48-tall one from y 0 both leave 8 on each side.
    QCOMPARE(canvas.copy(8, 8, 32, 32), expected);
    // Equal counts of visible pixels also show that nothing was drawn outside that square.
    QCOMPARE(CountPixels(canvas, 1), CountPixels(expected, 1));
}

void PicturesTest::disabledPictureIsGreyAndFainter()
{
    const QIcon icon = EquipPicture(2);
    const QImage normal = Render(icon, 1.0);
    const QImage disabled = Render(icon, 1.0, QIcon::Disabled);
    // Keeps the loop from passing on an all-transparent disabled picture.
    QVERIFY(CountPixels(disabled, 1) > 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb pixel = disabled.pixel(x, y);
            QVERIFY(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
            // Every pixel is grey, and fainter than in the normal picture unless it is fully
            // transparent.
            QVERIFY(qAlpha(pixel) < qAlpha(normal.pixel(x, y)) || qAlpha(pixel) == 0);
        }
    }
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
