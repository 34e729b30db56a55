#include "support/rsEdit.h"

#include "support/ReadableColor.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The characters a number is read from: digits, the minus sign and the decimal point.
QString numberChars(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (isDigit(c) || c == u'-' || c == u'.')
            kept += c;
    }
    return kept;
}

// Keys that type text, as opposed to shortcuts; AltGr arrives as Ctrl+Alt on Windows.
bool typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::MetaModifier)
        return false;
    return !(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier);
}

} // namespace

TrsEdit::TrsEdit(QWidget *parent) : QLineEdit(parent)
{
    // Dropped text would bypass the key filter; a plain edit box takes no drops anyway.
    setAcceptDrops(false);
}

void TrsEdit::setFormat(Format format)
{
    format_ = format;
    applyAutoAlign();
    showValue();
}

void TrsEdit::setOptions(Options options)
{
    options_ = options;
    applyAutoAlign();
    updateBackground();
    showValue();
}

void TrsEdit::setMinValue(double value)
{
    minValue_ = value;
}

void TrsEdit::setMaxValue(double value)
{
    maxValue_ = value;
}

void TrsEdit::setDecimals(int decimals)
{
    decimals_ = std::max(0, decimals);
    showValue();
}

void TrsEdit::setDigits(int digits)
{
    digits_ = std::max(1, digits);
    showValue();
}

void TrsEdit::setMaxChars(int chars)
{
    maxChars_ = std::max(0, chars);
}

void TrsEdit::setUpperCase(bool upper)
{
    upperCase_ = upper;
}

void TrsEdit::setCharacterTest(CharacterTest accepts)
{
    accepts_ = accepts;
}

void TrsEdit::setLocator(bool on)
{
    locator_ = on;
    updateBackground();
}

void TrsEdit::setColor(const QColor &color)
{
    color_ = color;
    updateBackground();
}

long long TrsEdit::intValue() const
{
    return static_cast<long long>(value_);
}

void TrsEdit::setValue(double value)
{
    value_ = normalized(value);
    showValue();
}

void TrsEdit::commit()
{
    if (isNumber()) {
        const QString digits = numberChars(text());
        bool readable = false;
        const double typed = (digits.isEmpty() ? QStringLiteral("0") : digits).toDouble(&readable);
        value_ = normalized(readable ? typed : 0);
        // Always re-shown, even for an unchanged value, so the typed form gives way.
        setText(formatted(value_));
    }
    emit committed();
}

QString TrsEdit::formatted(double value) const
{
    if (value == 0 && !(options_ & soShowZero))
        return QString();
    // Only the real format shows decimals.
    const int decimals = format_ == Format::Real ? decimals_ : 0;
    int places = 0;
    if (decimals > 0) {
        const double whole = std::trunc(std::fabs(value));
        const int wholeDigits = whole == 0 ? 0 : int(QString::number(whole, 'f', 0).size());
        places = std::clamp(digits_ - wholeDigits, 0, decimals);
    }
    QString text = QString::number(value, 'f', places);
    if (places < decimals)
        text += (places == 0 ? QStringLiteral(".") : QString()) + QString(decimals - places, u'0');
    // A tiny negative value rounds to "-0".
    if (text.startsWith(u'-') && text.toDouble() == 0)
        text.remove(0, 1);
    return text;
}

double TrsEdit::clamped(double value) const
{
    if (!(options_ & soMinMaxUsed))
        return value;
    return std::max(minValue_, std::min(maxValue_, value));
}

double TrsEdit::normalized(double value) const
{
    return clamped(format_ == Format::Integer ? std::trunc(value) : value);
}

void TrsEdit::showValue()
{
    if (!isNumber())
        return;
    // Laying the text out again only when it changes keeps building the window quick; a
    // value shown again over typed text still replaces it.
    const QString shown = formatted(value_);
    if (shown != text())
        setText(shown);
}

void TrsEdit::applyAutoAlign()
{
    if (options_ & soAutoAlign)
        setAlignment((isNumber() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TrsEdit::updateBackground()
{
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QColor background = color_;
    if (locator_ && entered_ && !isReadOnly())
        background = ReadableColor::FocusBackground(inherited);
    else if ((options_ & soShowGray) && (!isEnabled() || isReadOnly()))
        background = inherited.color(QPalette::Active, QPalette::Button);

    QPalette own = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        own.setBrush(group, QPalette::Base,
                     background.isValid() ? QBrush(background) : inherited.brush(group, QPalette::Base));
    }
    setPalette(own);
}

QString TrsEdit::filtered(const QString &input) const
{
    QString kept;
    for (QChar c : input) {
        if (c == u' ') {
            if (!(options_ & soAllowspaces))
                continue;
            if (options_ & soSpaceToUnderscore)
                c = u'_';
        }
        // Whole numbers are typed as digits alone, so that the box never shows a number
        // other than the one it keeps.
        if (format_ == Format::Integer) {
            if (!isDigit(c))
                continue;
        } else if (options_ & soNumericOnly) {
            if (!isDigit(c) && c != u',' && c != u'.')
                continue;
        } else if (isNumber() && !isDigit(c) && c != u',' && c != u'-' && c != u'.') {
            continue;
        }
        if (upperCase_)
            c = c.toUpper();
        if (accepts_ && !accepts_(c))
            continue;
        kept += c;
    }
    return kept;
}

void TrsEdit::insertTyped(const QString &input)
{
    if (isReadOnly())
        return;
    QString accepted = filtered(input);
    if (maxChars_ > 0) {
        const qsizetype room = maxChars_ - (text().size() - selectedText().size());
        accepted.truncate(std::max<qsizetype>(0, room));
    }
    // A refused key leaves the text and the selection as they were.
    if (!accepted.isEmpty())
        insert(accepted);
}

void TrsEdit::pasteFiltered(QClipboard::Mode mode)
{
    insertTyped(QGuiApplication::clipboard()->text(mode));
}

bool TrsEdit::event(QEvent *event)
{
    // Typing in the box is taken back in the box; once there is none left, Undo and Redo go to
    // the window, which takes back whole edits.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->matches(QKeySequence::Undo) && !isUndoAvailable())
            || (key->matches(QKeySequence::Redo) && !isRedoAvailable())) {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void TrsEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!isReadOnly())
            commit();
        if (options_ & soEnterToTab) {
            focusNextChild();
            event->accept();
            return;
        }
        // The line edit never inserts Enter; it lets a dialog see the key.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered(QClipboard::Clipboard);
        event->accept();
        return;
    }
    if (typesText(event)) {
        insertTyped(event->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TrsEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The standard Paste would insert the clipboard unfiltered. It is known by its caption,
    // translated as Qt translates it, ahead of the shortcut shown after a tab.
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, [this] { pasteFiltered(QClipboard::Clipboard); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TrsEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the X11 selection, which must be filtered too.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            pasteFiltered(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TrsEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed text (dead keys, compose key, input methods) is filtered as typed text is.
    // The text being composed is only drawn, so the line edit may keep showing it.
    if (event->commitString().isEmpty() && event->replacementLength() == 0) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent replacing;
    replacing.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&replacing);
    insertTyped(event->commitString());
    // Drawn after the committed text, where the cursor now is.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    event->setAccepted(composing.isAccepted());
}

void TrsEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!entered_) {
        entered_ = true;
        if (!isReadOnly()) {
            if (isNumber())
                setText(numberChars(formatted(value_)));
            selectAll();
        }
    }
    updateBackground();
}

void TrsEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The focus that leaves for a popup or another window comes back here unchanged.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        entered_ = false;
        if (!isReadOnly())
            commit();
    }
    updateBackground();
}

void TrsEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // A new palette (the desktop switching theme) may need another focus colour; setting the
    // same background again changes nothing, so this comes to rest.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange
        || event->type() == QEvent::PaletteChange)
        updateBackground();
}
