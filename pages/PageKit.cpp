// What the pages are built from: labels, pictures, boxes, check lists and value boxes
// with the fonts and colours the pages share.

#include "pages/PageKit.h"

#include "support/CheckOutlineStyle.h"
#include "support/ReadableColor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

namespace PageKit {

QFont FixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    return font;
}

void SetFontColor(QWidget *control, QRgb color)
{
    // Only the enabled look: a disabled control greys its text like any other.
    ReadableColor::SetDesignColor(control, QColor(color));
}

void SetBold(QWidget *control, bool bold)
{
    QFont font = control->font();
    font.setBold(bold);
    control->setFont(font);
}

void SetTabChain(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QLabel *CreateLabel(QWidget *parent, const QString &name, const QString &caption, QPoint pos)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // captions such as "<nothing>" are not markup
    label->move(pos);
    label->adjustSize();
    return label;
}

QLabel *CreatePicture(QWidget *parent, const QString &name, const QIcon &picture, QPoint pos)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(QRect(pos, QSize(16, 16)));
    label->setPixmap(picture.pixmap(16, 16));
    return label;
}

QGroupBox *CreateGroupBox(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    // The caption sits on the frame line, so that the controls the layouts put close below
    // the top edge stay clear of the frame.
    static QStyle *const captionOnFrame = [] {
        QStyle *style = QStyleFactory::create("Windows");
        if (style)
            style->setParent(qApp);
        return style;
    }();
    box->setStyle(captionOnFrame);
    box->setGeometry(geometry);
    return box;
}

QListWidget *CreateCheckList(QWidget *parent, const QString &name, const QStringList &items,
                                      const QRect &geometry, const QString &hint)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setStatusTip(hint);
    list->setStyle(CheckOutlineStyle::instance());
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows of 13 pixels unless the font or the check box needs more.
    const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, list);
    const int rowHeight = std::max({13, list->fontMetrics().height(), indicator + 1});
    for (const QString &caption : items) {
        auto *item = new QListWidgetItem(caption, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, rowHeight));
    }
    // Whole rows only: as many as the given height holds at 13 pixels a row, each as
    // high as it needs.
    const int frame = 2 * list->frameWidth();
    const int rows = (geometry.height() - frame) / 13;
    list->setGeometry(geometry.x(), geometry.y(), geometry.width(), frame + rows * rowHeight);
    return list;
}

QPushButton *CreateButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry,
                                   const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setStatusTip(hint);
    return button;
}

TrsEdit *CreateValueBox(QWidget *parent, const ValueBoxSpec &design, const QRect &geometry)
{
    auto *box = new TrsEdit(parent);
    box->setObjectName(design.name);
    box->setGeometry(geometry);
    QFont font = FixedPitchFont();
    font.setBold(design.bold);
    box->setFont(font);
    box->setFormat(design.format);
    box->setMinValue(design.minValue);
    box->setMaxValue(design.maxValue);
    box->setMaxChars(design.maxChars);
    box->setOptions(design.options | TrsEdit::soShowGray | TrsEdit::soEnterToTab);
    box->setLocator(true);
    const bool isNumber = design.format != TrsEdit::Format::Text;
    box->setAlignment((isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    box->setEnabled(design.enabled);
    box->setStatusTip(design.hint);
    return box;
}

unsigned TickedEntries(const QListWidget *list)
{
    unsigned ticked = 0;
    for (int entry = 0; entry < list->count(); ++entry)
        if (list->item(entry)->checkState() == Qt::Checked)
            ticked |= 1u << entry;
    return ticked;
}

void SetTicked(QListWidget *list, int entry, bool ticked)
{
    list->item(entry)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace PageKit
