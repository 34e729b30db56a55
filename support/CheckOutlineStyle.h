#pragma once
// The application's style, but with every check box outlined readably on a dark palette,
// where styles draw the outline of an empty one barely apart from the list behind it.

#include <QProxyStyle>

class CheckOutlineStyle : public QProxyStyle {
    Q_OBJECT
public:
    // One for the whole program, made from the application's style when first asked for.
    static CheckOutlineStyle *instance();

    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
