#pragma once
// TrsEdit: a single-line value box that formats, filters, clamps and commits its value.

#include <QClipboard>
#include <QColor>
#include <QLineEdit>

class TrsEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Format { Text, Integer, Real };
    enum Option {
        soAutoAlign = 0x01,
        soMinMaxUsed = 0x02,
        soShowZero = 0x04,
        soShowGray = 0x08,
        soAllowspaces = 0x10,
        soEnterToTab = 0x20,
        soSpaceToUnderscore = 0x40,
        soNumericOnly = 0x80,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit TrsEdit(QWidget *parent = nullptr);

    Format format() const { return format_; }
    void setFormat(Format format);
    Options options() const { return options_; }
    void setOptions(Options options);
    double minValue() const { return minValue_; }
    void setMinValue(double value);
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value);
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    // Significant digits a number is shown with; decimals give way to the integer part.
    int digits() const { return digits_; }
    void setDigits(int digits);
    // Characters that can be typed; 0 means no limit.
    void setMaxChars(int chars);
    void setUpperCase(bool upper);
    // Narrows what can be typed or pasted to the characters the test accepts, tested after
    // the case is applied; without a test the format and options alone decide.
    using CharacterTest = bool (*)(QChar);
    void setCharacterTest(CharacterTest accepts);
    // Aqua background while the box has the focus (dark aqua on a dark palette).
    void setLocator(bool on);
    // Background while enabled (the window colour unless set).
    void setColor(const QColor &color);

    double value() const { return value_; }
    // The value truncated toward zero.
    long long intValue() const;
    // Stores the value (clamped under soMinMaxUsed) and shows it, also when the box already
    // holds it, so that text typed and not yet committed never outlives a value set anew.
    void setValue(double value);
    // Takes the typed text as the value (or, in the text format, as the text), as leaving the
    // box or pressing Enter does.
    void commit();

signals:
    void committed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool isNumber() const { return format_ != Format::Text; }
    QString formatted(double value) const;
    double clamped(double value) const;
    // The value as this box keeps it: whole numbers in the integer format, then clamped.
    double normalized(double value) const;
    void showValue();
    void applyAutoAlign();
    void updateBackground();
    // What of the typed or pasted text this box accepts.
    QString filtered(const QString &input) const;
    void insertTyped(const QString &input);
    void pasteFiltered(QClipboard::Mode mode);

    Format format_ = Format::Text;
    Options options_;
    double minValue_ = 0;
    double maxValue_ = 0;
    int decimals_ = 0;
    int digits_ = 7;
    int maxChars_ = 0;
    bool upperCase_ = false;
    CharacterTest accepts_ = nullptr;
    double value_ = 0;
    bool locator_ = false;
    QColor color_;
    bool entered_ = false;  // has the focus, or lent it to a popup or another window
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TrsEdit::Options)
