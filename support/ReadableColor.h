#pragma once
// The window's fixed colours were chosen for a light window. On a light palette they are drawn
// as chosen; on a dark one each is lightened in its own hue until its text reaches WCAG 2's
// contrast of 4.5:1 against what it sits on, and again whenever the palette changes.

#include <QColor>
#include <QPalette>

class QWidget;

namespace ReadableColor {

// WCAG 2, level AA, for text of any size.
inline constexpr double MinimumContrast = 4.5;

// WCAG 2's relative luminance (0 for black, 1 for white) and contrast ratio (1 to 21).
double RelativeLuminance(const QColor &color);
double ContrastRatio(const QColor &first, const QColor &second);

// A dark palette's window is darker than its text.
bool IsDark(const QPalette &palette);

// The lightest of what text in the window's colour sits on: the window, the buttons, and the
// face Fusion (Qt's own style, which GTK's platform theme uses too) paints tab pages with, the
// button colour lifted the more the darker it is.
QColor WindowSurface(const QPalette &palette, QPalette::ColorGroup group = QPalette::Active);

// The colour to draw a design colour with on background: the design colour itself on a light
// palette; on a dark one the same hue and saturation at the least lightness, from the design
// colour's up, that reaches MinimumContrast (white when none does).
QColor Ink(const QColor &design, const QColor &background, bool darkPalette);

// The background of the value box that has the focus: aqua on a light palette; on a dark one
// aqua darkened until the palette's text reaches MinimumContrast on it.
QColor FocusBackground(const QPalette &palette);

// Draws the control's text (its WindowText on WindowSurface, its Text on its Base, active or not)
// in the design colour's ink, now and after every change of its palette or the application's.
void SetDesignColor(QWidget *control, const QColor &design);
// The design colour the control was given; invalid if none.
QColor DesignColor(const QWidget *control);

}  // namespace ReadableColor
