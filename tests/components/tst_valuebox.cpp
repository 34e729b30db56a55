// TrsEdit: value rules, commit, key filter, focus and background.

#include "support/rsEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using Format = TrsEdit::Format;
using Options = TrsEdit::Options;

namespace {

// A window holding the box under test and a second box to move the focus to.
struct Fixture {
    // Declared first so the two boxes, parented to it in their initializers, exist after it and
    // are deleted with it.
    QWidget window;
    TrsEdit *box = new TrsEdit(&window);
    // Created after box, so it comes next in the Tab order and takes the focus when a test moves
    // it away to commit.
    TrsEdit *next = new TrsEdit(&window);

    // min and max take effect only with soMinMaxUsed, as the "no limits without option" row shows.
    Fixture(Format format, Options options, double min = 0, double max = 0)
    {
        box->setFormat(format);
        box->setOptions(options);
        box->setMinValue(min);
        box->setMaxValue(max);
        // The two boxes sit one above the other inside the 120 × 80 window.
        box->setGeometry(10, 10, 80, 22);
        next->setGeometry(10, 40, 80, 22);
        window.resize(120, 80);
    }
    bool activate()
    {
        window.show();
        // Returns false if the window never becomes active; the tests that need focus events check
        // it.
        return QTest::qWaitForWindowActive(&window);
    }
    // Gives the box the focus and replaces its text by typing, as a user does.
    void typeInto(const QString &typed)
    {
        box->setFocus();
        // On focus the box shows its bare number all selected (see focusInShowsBareNumber), so one
        // Backspace clears it; an empty box is left as it is.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
    }
};

// Reads the pixel at the middle of the grabbed widget, away from its frame: an 80 × 22 box gives
// (40, 11); the box in background() holds no text, so this pixel is its background.
QColor centreColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TstValueBox : public QObject {
    Q_OBJECT
private slots:
    void valueRules_data();
    void valueRules();
    void keyFilter_data();
    void keyFilter();
    void composedTextIsFiltered_data();
    void composedTextIsFiltered();
    void pasteIsFiltered_data();
    void pasteIsFiltered();
    void settingAValueReplacesTypedText_data();
    void settingAValueReplacesTypedText();
    void focusInShowsBareNumber_data();
    void focusInShowsBareNumber();
    void enterCommits_data();
    void enterCommits();
    void escapeReachesTheDialog();
    void background_data();
    void background();
};

void TstValueBox::valueRules_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<Options>("options");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("action");  // "set" a value, or type and commit by "enter" or "leave"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    // Without soShowZero a value of 0 shows as an empty box; minMaxZero shows it as "0".
    const Options minMax = TrsEdit::soMinMaxUsed;
    const Options minMaxZero = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero;
    // clang-format off
    QTest::newRow("set clamps to max")        << Format::Integer << minMax << 0.0 << 7.0 << 0 << 0.0 << "set" << "9" << "7" << 7.0;
    QTest::newRow("set clamps to min")        << Format::Integer << minMax << 1.0 << 9.0 << 0 << 5.0 << "set" << "0" << "1" << 1.0;
    // The limits 0 and 7 are ignored without soMinMaxUsed, so 9 stays.
    QTest::newRow("no limits without option") << Format::Integer << Options() << 0.0 << 7.0 << 0 << 0.0 << "set" << "9" << "9" << 9.0;
    QTest::newRow("zero is empty")            << Format::Integer << minMax << 0.0 << 7.0 << 0 << 3.0 << "set" << "0" << "" << 0.0;
    QTest::newRow("zero shown")               << Format::Integer << minMaxZero << 0.0 << 7.0 << 0 << 3.0 << "set" << "0" << "0" << 0.0;
    // An Integer box truncates: 2.7 becomes 2, not 3.
    QTest::newRow("integer drops fraction")   << Format::Integer << Options() << 0.0 << 0.0 << 0 << 0.0 << "set" << "2.7" << "2" << 2.0;
    // decimals applies to Real boxes only; the Integer box shows "5", not "5.00".
    QTest::newRow("integer shows no decimals") << Format::Integer << Options() << 0.0 << 0.0 << 2 << 0.0 << "set" << "5" << "5" << 5.0;
    // Only the text is rounded: 1234.6 shows as "1235" with no decimals while value() keeps
    // 1234.6.
    QTest::newRow("real rounds to decimals")  << Format::Real << Options() << 0.0 << 0.0 << 0 << 0.0 << "set" << "1234.6" << "1235" << 1234.6;
    QTest::newRow("real with decimals")       << Format::Real << Options() << 0.0 << 0.0 << 2 << 0.0 << "set" << "12345.678" << "12345.68" << 12345.678;
    // 1234567.891 shows as "1234568.00": the number is rounded to seven significant digits and the
    // two decimals are padded with zeros.
    QTest::newRow("digits limit decimals")    << Format::Real << Options() << 0.0 << 0.0 << 2 << 0.0 << "set" << "1234567.891" << "1234568.00" << 1234567.891;
    QTest::newRow("negative real, no limits") << Format::Real << Options() << 0.0 << 0.0 << 0 << 0.0 << "set" << "-42" << "-42" << -42.0;
    QTest::newRow("enter clamps")             << Format::Integer << minMax << 0.0 << 7.0 << 0 << 0.0 << "enter" << "9" << "7" << 7.0;
    // The thousands separator is dropped on commit, so "1,234" is read as 1234.
    QTest::newRow("enter drops separators")   << Format::Real << minMaxZero << 0.0 << 9999999.0 << 0 << 0.0 << "enter" << "1,234" << "1234" << 1234.0;
    // "1-2" cannot be read, so it commits 0 and the starting 8 is lost; soShowZero makes that 0
    // visible.
    QTest::newRow("unreadable text is 0")     << Format::Real << Options(TrsEdit::soShowZero) << 0.0 << 0.0 << 0 << 8.0 << "enter" << "1-2" << "0" << 0.0;
    QTest::newRow("leaving commits")          << Format::Real << minMax << 0.0 << 999.0 << 0 << 0.0 << "leave" << "1500" << "999" << 999.0;
    // Committing an empty box gives 0, shown as "0" with soShowZero; the next row leaves it empty
    // without.
    QTest::newRow("empty commits 0")          << Format::Integer << minMaxZero << 0.0 << 7.0 << 0 << 5.0 << "leave" << "" << "0" << 0.0;
    QTest::newRow("empty 0 stays empty")      << Format::Integer << minMax << 0.0 << 7.0 << 0 << 5.0 << "leave" << "" << "" << 0.0;
    // Empty text reads as 0, which the minimum of 1 then raises.
    QTest::newRow("empty clamps to min")      << Format::Integer << minMax << 1.0 << 9.0 << 0 << 5.0 << "leave" << "" << "1" << 1.0;
    // A Text box's value is untouched by what is typed, here still the starting 0.
    QTest::newRow("text is not parsed")       << Format::Text << minMax << 0.0 << 7.0 << 0 << 0.0 << "enter" << "12abc" << "12abc" << 0.0;
    // clang-format on
}

// Sets up the box from the row, then either sets a value directly or types and commits, and
// compares the resulting text and value and the number of commits.
void TstValueBox::valueRules()
{
    QFETCH(Format, format);
    QFETCH(Options, options);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, decimals);
    QFETCH(double, start);
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(double, value);

    Fixture fixture(format, options, min, max);
    // Decimals are set before the starting value, so that value's text already uses them.
    fixture.box->setDecimals(decimals);
    fixture.box->setValue(start);
    QVERIFY(fixture.activate());
    // The spy starts after the starting value is set, so only the row's own action is counted.
    QSignalSpy committed(fixture.box, &TrsEdit::committed);

    if (action == QLatin1String("set")) {
        fixture.box->setValue(input.toDouble());
    } else {
        fixture.typeInto(input);
        QCOMPARE(fixture.box->text(), input);  // nothing is taken before the commit
        QCOMPARE(fixture.box->value(), start);
        if (action == QLatin1String("enter"))
            QTest::keyClick(fixture.box, Qt::Key_Return);
        else
            fixture.next->setFocus();
    }

    QCOMPARE(fixture.box->text(), text);
    QCOMPARE(fixture.box->value(), value);
    // A text box commits its text as it stands.
    QCOMPARE(committed.count(), action == QLatin1String("set") ? 0 : 1);
}

void TstValueBox::keyFilter_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<Options>("options");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("capitalsOnly");
    QTest::addColumn<QString>("typed");  // "\b" is Backspace
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("numeric only")           << Format::Real << Options(TrsEdit::soNumericOnly) << 0 << false << false << "a-1,2.3 x" << "1,2.3";
    // Without it a Real box still keeps the minus, but drops the letter, the space and the plus.
    QTest::newRow("real keeps minus")       << Format::Real << Options() << 0 << false << false << "-1a2 +" << "-12";
    // An Integer box keeps digits only, with or without soNumericOnly.
    QTest::newRow("whole number: digits")   << Format::Integer << Options() << 0 << false << false << "-1,2.7a" << "127";
    QTest::newRow("whole number, numeric only") << Format::Integer << Options(TrsEdit::soNumericOnly) << 0 << false << false << "1,2.7" << "127";
    // On a Text box soNumericOnly drops the minus but keeps the dot.
    QTest::newRow("numeric text box")       << Format::Text << Options(TrsEdit::soNumericOnly) << 0 << false << false << "ab12-.3" << "12.3";
    // Text boxes drop spaces unless soAllowspaces is set; soSpaceToUnderscore then turns each
    // space into "_".
    QTest::newRow("space dropped")          << Format::Text << Options() << 0 << false << false << "a b" << "ab";
    QTest::newRow("space allowed")          << Format::Text << Options(TrsEdit::soAllowspaces) << 0 << false << false << "a b" << "a b";
    QTest::newRow("space to underscore")    << Format::Text << (TrsEdit::soAllowspaces | TrsEdit::soSpaceToUnderscore) << 0 << false << false << "a b" << "a_b";
    // setMaxChars(3) stops typing after three characters; 0, as in the other rows, sets no limit.
    QTest::newRow("max chars")              << Format::Text << Options() << 3 << false << false << "abcdef" << "abc";
    // "Bo bby!" is upper-cased and cut at six characters, so the "!" never gets in.
    QTest::newRow("upper case name")        << Format::Text << Options(TrsEdit::soAllowspaces) << 6 << true << false << "Bo bby!" << "BO BBY";
    // The character test sees each character after upper-casing, so "l", "x", "y" and "z" pass as
    // capitals, while the space, "-", "7" and "." fail it even with soAllowspaces set.
    QTest::newRow("capitals only, after the case") << Format::Text << Options(TrsEdit::soAllowspaces) << 6 << true << true << "Al b-7.xyz" << "ALBXYZ";
    // With one character allowed, Backspace still removes the "5", so the "3" fits.
    QTest::newRow("backspace at the limit") << Format::Integer << Options() << 1 << false << false << "5\b3" << "3";
    // clang-format on
}

// The box is never shown; the key clicks go straight to the widget.
void TstValueBox::keyFilter()
{
    QFETCH(Format, format);
    QFETCH(Options, options);
    QFETCH(int, maxChars);
    QFETCH(bool, upper);
    QFETCH(bool, capitalsOnly);
    QFETCH(QString, typed);
    QFETCH(QString, text);

    Fixture fixture(format, options);
    fixture.box->setMaxChars(maxChars);
    fixture.box->setUpperCase(upper);
    if (capitalsOnly)
        fixture.box->setCharacterTest([](QChar c) { return c >= u'A' && c <= u'Z'; });
    QTest::keyClicks(fixture.box, typed);
    QCOMPARE(fixture.box->text(), text);
}

void TstValueBox::composedTextIsFiltered_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("composed");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("count box")          << Format::Integer << 0 << false << "" << "x5y" << "5";
    // "prim" plus "émmmm" is nine characters, upper-cased and cut at six, giving "PRIMÉM".
    QTest::newRow("upper-case name, 6") << Format::Text << 6 << true << "prim" << "\u00e9mmmm" << "PRIM\u00c9M";
    // clang-format on
}

void TstValueBox::composedTextIsFiltered()
{
    QFETCH(Format, format);
    QFETCH(int, maxChars);
    QFETCH(bool, upper);
    QFETCH(QString, typed);
    QFETCH(QString, composed);
    QFETCH(QString, text);

    Fixture fixture(format, Options());
    fixture.box->setMaxChars(maxChars);
    fixture.box->setUpperCase(upper);
    QTest::keyClicks(fixture.box, typed);

    // The input method first shows the text being composed, then commits it.
    QInputMethodEvent preedit(composed, {});
    QCoreApplication::sendEvent(fixture.box, &preedit);
    // The preedit leaves text() as typed: typed.toUpper() matches the upper-case setting of the
    // second row and is the empty string in the first.
    QCOMPARE(fixture.box->text(), typed.toUpper());
    QInputMethodEvent commit;
    commit.setCommitString(composed);
    // The commit string goes through the same filter, upper-casing and limit as typed keys.
    QCoreApplication::sendEvent(fixture.box, &commit);
    QCOMPARE(fixture.box->text(), text);
    // The cursor ends just after the last character kept.
    QCOMPARE(fixture.box->cursorPosition(), text.size());
}

void TstValueBox::pasteIsFiltered_data()
{
    QTest::addColumn<bool>("fromContextMenu");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("text");

    QTest::newRow("Ctrl+V") << false << 0 << "123";
    QTest::newRow("Ctrl+V, max chars") << false << 2 << "12";
    QTest::newRow("context menu") << true << 0 << "123";
}

void TstValueBox::pasteIsFiltered()
{
    QFETCH(bool, fromContextMenu);
    QFETCH(int, maxChars);
    QFETCH(QString, text);

    Fixture fixture(Format::Integer, TrsEdit::soNumericOnly);
    fixture.box->setMaxChars(maxChars);
    QVERIFY(fixture.activate());
    fixture.box->setFocus();
    // The raw "1 2a-3" pastes as "123": the space, the letter and the minus are dropped, and a
    // two-character limit keeps "12".
    QGuiApplication::clipboard()->setText(QStringLiteral("1 2a-3"));

    if (fromContextMenu) {
        // A keyboard-reason event opens the box's edit menu at (5, 5).
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), fixture.box->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(fixture.box, &event);
        // The menu is still open when sendEvent returns, so it is found as the application's
        // active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction *> entries = menu->actions();
        const auto paste = std::find_if(entries.begin(), entries.end(), [](QAction *action) {
            // startsWith, because the entry's text may carry its shortcut after the label; tr()
            // matches the label in the running language.
            return action->text().startsWith(QLineEdit::tr("&Paste"));
        });
        QVERIFY(paste != entries.end());
        (*paste)->trigger();
        menu->close();
    } else {
        QTest::keyClick(fixture.box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(fixture.box->text(), text);

    // The ordinary editing shortcuts keep working.
    QTest::keyClick(fixture.box, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A then Ctrl+X cut the whole filtered text, so the clipboard now holds "123" or "12"
    // rather than the raw "1 2a-3".
    QTest::keyClick(fixture.box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(fixture.box->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // Undo puts the cut text back.
    QTest::keyClick(fixture.box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture.box->text(), text);
}

void TstValueBox::settingAValueReplacesTypedText_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    const Options minMax = TrsEdit::soMinMaxUsed;
    // The starting 9 is clamped to the fixture's maximum of 7; typing "3" and then setting 7 shows
    // "7", not "3".
    QTest::newRow("the value held, clamped") << minMax << 9.0 << 7.0 << "7";
    QTest::newRow("zero held, shown") << (minMax | TrsEdit::soShowZero) << 0.0 << 0.0 << "0";
    // Without soShowZero the held 0 shows as an empty box.
    QTest::newRow("zero held, empty") << minMax << 0.0 << 0.0 << "";
    QTest::newRow("another value") << minMax << 7.0 << 5.0 << "5";
}

void TstValueBox::settingAValueReplacesTypedText()
{
    QFETCH(Options, options);
    QFETCH(double, start);
    QFETCH(double, value);
    QFETCH(QString, text);

    Fixture fixture(Format::Integer, options, 0, 7);
    QVERIFY(fixture.activate());
    fixture.box->setValue(start);
    // "3" differs from every row's value, so a typed text that survived would show.
    fixture.typeInto(QStringLiteral("3"));
    fixture.box->setValue(value);
    QCOMPARE(fixture.box->text(), text);
    // std::min mirrors the clamp to the fixture's maximum of 7.
    QCOMPARE(fixture.box->value(), std::min(value, 7.0));
    // What was typed is gone for good: leaving the box takes the value shown.
    fixture.next->setFocus();
    QCOMPARE(fixture.box->value(), std::min(value, 7.0));
}

void TstValueBox::focusInShowsBareNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shownText");  // put there by the program before the focus comes
    QTest::addColumn<QString>("bare");

    // A 0 without soShowZero stays empty even with the focus.
    QTest::newRow("zero stays empty") << 0.0 << "" << "";
    // The program's "five" gives way to "5" when the focus comes.
    QTest::newRow("number replaces text") << 5.0 << "five" << "5";
    QTest::newRow("negative number") << -12.0 << "" << "-12";
}

void TstValueBox::focusInShowsBareNumber()
{
    QFETCH(double, value);
    QFETCH(QString, shownText);
    QFETCH(QString, bare);

    Fixture fixture(Format::Real, Options());
    fixture.box->setValue(value);
    // setText after setValue changes only the text; the focus below shows the held value again.
    fixture.box->setText(shownText);
    QVERIFY(fixture.activate());
    fixture.box->setFocus();
    QCOMPARE(fixture.box->text(), bare);
    // The whole bare text is selected, so the first key typed replaces it.
    QCOMPARE(fixture.box->selectedText(), bare);
}

void TstValueBox::enterCommits_data()
{
    QTest::addColumn<Options>("options");
    QTest::addColumn<bool>("focusMoves");

    // With soEnterToTab, Return commits and moves the focus to the second box; without it the
    // focus stays.
    QTest::newRow("soEnterToTab") << Options(TrsEdit::soMinMaxUsed | TrsEdit::soEnterToTab) << true;
    QTest::newRow("plain") << Options(TrsEdit::soMinMaxUsed) << false;
}

void TstValueBox::enterCommits()
{
    QFETCH(Options, options);
    QFETCH(bool, focusMoves);

    Fixture fixture(Format::Integer, options, 0, 7);
    QVERIFY(fixture.activate());
    // 9 is above the maximum of 7, so the commit clamps it.
    fixture.typeInto(QStringLiteral("9"));
    QTest::keyClick(fixture.box, Qt::Key_Return);
    QCOMPARE(fixture.box->value(), 7.0);
    QCOMPARE(fixture.next->hasFocus(), focusMoves);
    QCOMPARE(fixture.box->hasFocus(), !focusMoves);
    // Enter is never typed into the box.
    QCOMPARE(fixture.box->text(), QStringLiteral("7"));
}

void TstValueBox::escapeReachesTheDialog()
{
    QDialog dialog;
    auto *box = new TrsEdit(&dialog);
    box->setFormat(Format::Integer);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    // The box lets Escape through to its dialog, which rejects and hides.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TstValueBox::background_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("colour");  // invalid: the palette's button face

    // A default QColor is invalid, marking the rows that expect the button face.
    const QColor buttonFace;
    const QColor own(Qt::yellow);
    QTest::newRow("enabled, own colour") << "enabled" << own;
    QTest::newRow("disabled") << "disabled" << buttonFace;
    QTest::newRow("read-only") << "read-only" << buttonFace;
    QTest::newRow("disabled parent") << "disabled parent" << buttonFace;
    // Focused and editable, the box shows cyan over its own yellow.
    QTest::newRow("focused") << "focused" << QColor(Qt::cyan);
    // Read-only wins over the focus: the button face shows.
    QTest::newRow("focused read-only") << "focused read-only" << buttonFace;
    // The own colour comes back once the focus moves away.
    QTest::newRow("focus left") << "focus left" << own;
}

void TstValueBox::background()
{
    QFETCH(QString, state);
    QFETCH(QColor, colour);

    QWidget window;
    // A parent the box can be disabled through, without touching the box itself.
    auto *group = new QWidget(&window);
    auto *box = new TrsEdit(group);
    auto *other = new TrsEdit(&window);
    other->move(0, 40);
    // As the rows show, with soShowGray the box takes the button face while disabled or read-only,
    // setLocator gives it cyan with the focus, and setColor is its colour otherwise.
    box->setOptions(TrsEdit::soShowGray);
    box->setLocator(true);
    box->setColor(Qt::yellow);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The other box takes the focus first, so the box under test starts unfocused.
    other->setFocus();

    if (state == QLatin1String("disabled"))
        box->setEnabled(false);
    else if (state == QLatin1String("read-only"))
        box->setReadOnly(true);
    else if (state == QLatin1String("disabled parent"))
        group->setEnabled(false);
    if (state.startsWith(QLatin1String("focus"))) {
        // Sets read-only for "focused read-only" and clears it for "focused" and "focus left".
        box->setReadOnly(state.endsWith(QLatin1String("read-only")));
        box->setFocus();
        QVERIFY(box->hasFocus());
        if (state == QLatin1String("focus left"))
            other->setFocus();
    }

    // An invalid expected colour is replaced by the window palette's Button colour.
    const QColor expected = colour.isValid() ? colour : window.palette().color(QPalette::Button);
    QCOMPARE(centreColour(box), expected);
    // Re-enabling both the group and the box brings the yellow back, so disabling never overwrote
    // the own colour.
    if (state.startsWith(QLatin1String("disabled"))) {
        group->setEnabled(true);
        box->setEnabled(true);
        QCOMPARE(centreColour(box), QColor(Qt::yellow));
    }
}

QTEST_MAIN(TstValueBox)
#include "tst_valuebox.moc"
