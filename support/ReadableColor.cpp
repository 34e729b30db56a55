#include "support/ReadableColor.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ReadableColor {

namespace {

constexpr const char *DesignColorProperty = "readableColorDesign";
constexpr QPalette::ColorGroup EnabledGroups[] = {QPalette::Active, QPalette::Inactive};

double LinearChannel(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The colour in steps of lightness (of 255) from its own, up (step 1) or down (step -1),
// until it reaches the minimum contrast against `against`; the last step when none does.
// Hue and saturation stay, and each step is measured as it will be drawn, in 8 bits.
QColor MovedUntilReadable(const QColor &color, const QColor &against, int step)
{
    QColor candidate = color.toRgb();
    if (ContrastRatio(candidate, against) >= MinimumContrast)
        return candidate;
    const QColor hsl = color.toHsl();
    for (int lightness = hsl.lightness() + step; lightness >= 0 && lightness <= 255; lightness += step) {
        candidate = QColor(QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).rgb());
        if (ContrastRatio(candidate, against) >= MinimumContrast)
            break;
    }
    return candidate;
}

// The palette the control would have without its own colours: its parent's, or for a
// window the application's.
QPalette InheritedPalette(const QWidget *control)
{
    const QWidget *parent = control->isWindow() ? nullptr : control->parentWidget();
    return parent ? parent->palette() : QApplication::palette(control);
}

void Recolour(QWidget *control)
{
    const QColor design = DesignColor(control);
    if (!design.isValid())
        return;
    const bool dark = IsDark(InheritedPalette(control));
    QPalette own = control->palette();
    for (const QPalette::ColorGroup group : EnabledGroups) {
        own.setColor(group, QPalette::WindowText, Ink(design, WindowSurface(own, group), dark));
        own.setColor(group, QPalette::Text, Ink(design, own.color(group, QPalette::Base), dark));
    }
    // An unchanged palette sends no change event, so recolouring on one comes to rest.
    control->setPalette(own);
}

// Recolours a control whenever its palette changes: its own background (a value box's focus),
// its parent's, or the application's (the desktop switching theme), which reaches every control
// whose background or text colours change with it.
class PaletteWatch : public QObject {
public:
    using QObject::QObject;

    static PaletteWatch *instance()
    {
        static QPointer<PaletteWatch> watch;
        if (!watch)
            watch = new PaletteWatch(qApp);
        return watch;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            Recolour(static_cast<QWidget *>(watched));
        return false;
    }
};

}  // namespace

double RelativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF())
           + 0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor &first, const QColor &second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool IsDark(const QPalette &palette)
{
    return RelativeLuminance(palette.color(QPalette::Window)) < RelativeLuminance(palette.color(QPalette::WindowText));
}

QColor WindowSurface(const QPalette &palette, QPalette::ColorGroup group)
{
    const QColor window = palette.color(group, QPalette::Window);
    const QColor button = palette.color(group, QPalette::Button);
    QColor face = button.lighter(100 + std::max(1, (180 - qGray(button.rgb())) / 6));
    face.setHsv(face.hue(), face.saturation() * 3 / 4, face.value());
    face = face.lighter(104);
    QColor lightest = window;
    for (const QColor &surface : {button, face})
        if (RelativeLuminance(surface) > RelativeLuminance(lightest))
            lightest = surface;
    return lightest;
}

QColor Ink(const QColor &design, const QColor &background, bool darkPalette)
{
    return darkPalette ? MovedUntilReadable(design, background, 1) : design;
}

QColor FocusBackground(const QPalette &palette)
{
    const QColor aqua(Qt::cyan);
    return IsDark(palette) ? MovedUntilReadable(aqua, palette.color(QPalette::Text), -1) : aqua;
}

void SetDesignColor(QWidget *control, const QColor &design)
{
    control->setProperty(DesignColorProperty, design);
    // Installed again, the watch is still called once.
    control->installEventFilter(PaletteWatch::instance());
    Recolour(control);
}

QColor DesignColor(const QWidget *control)
{
    return control->property(DesignColorProperty).value<QColor>();
}

}  // namespace ReadableColor
