#pragma once
// What the pages are built from: labels, pictures, group boxes, check lists, buttons and
// value boxes, with the fonts and colours the pages share.

#include "support/rsEdit.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QFont;
class QGroupBox;
class QIcon;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace PageKit {

inline constexpr QRgb clGreen = 0x008000;
inline constexpr QRgb clNavy = 0x000080;
inline constexpr QRgb clMaroon = 0x800000;
inline constexpr QRgb clBlack = 0x000000;

QFont FixedPitchFont();
// The control's text in a design colour above, as chosen on a light palette and lightened
// until it reads on a dark one, again whenever the palette changes (ReadableColor).
void SetFontColor(QWidget *control, QRgb color);
void SetBold(QWidget *control, bool bold = true);
void SetTabChain(std::initializer_list<QWidget *> controls);
QLabel *CreateLabel(QWidget *parent, const QString &name, const QString &caption, QPoint pos);
QLabel *CreatePicture(QWidget *parent, const QString &name, const QIcon &picture, QPoint pos);
QGroupBox *CreateGroupBox(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
// A list of check boxes whose empty boxes stay visible on a dark palette.
QListWidget *CreateCheckList(QWidget *parent, const QString &name, const QStringList &items, const QRect &geometry,
                             const QString &hint = {});
QPushButton *CreateButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry,
                          const QString &hint = {});

// What a value box holds and how it looks when the window starts.
struct ValueBoxSpec {
    QString name;
    TrsEdit::Format format = TrsEdit::Format::Text;
    double minValue = 0;
    double maxValue = 0;
    int maxChars = 0;
    TrsEdit::Options options{};  // besides soShowGray and soEnterToTab, which every box has
    bool enabled = true;
    bool bold = false;
    QString hint;
};
TrsEdit *CreateValueBox(QWidget *parent, const ValueBoxSpec &design, const QRect &geometry);

// The ticked entries of a check list as a set of bits, entry i being bit i.
unsigned TickedEntries(const QListWidget *list);
void SetTicked(QListWidget *list, int entry, bool ticked);

}  // namespace PageKit
