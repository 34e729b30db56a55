#pragma once
// Palettes of light and dark desktops, for the tests of colours that must stay readable.

#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

// Qt's own light palette, as Fusion has it.
inline QPalette LightPalette()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// A dark desktop's palette: text of one colour on a window (and buttons) and a base.
inline QPalette DarkPalette(const QColor &window, const QColor &base, const QColor &text)
{
    QPalette palette = LightPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    return palette;
}

// As GNOME's Adwaita dark theme has it.
inline QPalette AdwaitaDark()
{
    return DarkPalette(QColor(0x353535), QColor(0x242424), Qt::white);
}

// As KDE's Breeze dark theme has it.
inline QPalette BreezeDark()
{
    return DarkPalette(QColor(0x31363b), QColor(0x232629), QColor(0xeff0f1));
}
