/*
 * Wraps the application's own style and, after it draws a check box or an item-view check
 * indicator, draws a one-pixel outline in a lightened window colour around it whenever the palette
 * is dark. instance() builds one such proxy over a fresh copy of the application's style and
 * parents it to the application.
 */
#include "support/CheckOutlineStyle.h"

#include "support/ReadableColor.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

CheckOutlineStyle *CheckOutlineStyle::instance()
{
    // The guarded pointer empties if the style is deleted, so a later call builds a new one.
    static QPointer<CheckOutlineStyle> style;
    if (!style) {
        style = new CheckOutlineStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

void CheckOutlineStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorItemViewItemCheck && element != PE_IndicatorCheckBox)
        return;
    const QPalette &colors = option->palette;
    if (!ReadableColor::IsDark(colors))
        return;
    // The window's grey lightened until it reads on the box's own background.
    const QColor outline = ReadableColor::Ink(colors.color(QPalette::Window), colors.color(QPalette::Base), true);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(outline);
    // Shrinking by one keeps the unantialiased outline's right and bottom lines on the indicator's
    // last pixels rather than one past them.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
