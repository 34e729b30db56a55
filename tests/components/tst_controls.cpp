// ShowInfo and ClearControls on a small page of the window's kinds of control.

#include "support/Controls.h"
#include "support/Dialogs.h"
#include "support/rsEdit.h"
#include "support/rsFlyover.h"
#include "tests/support/DialogQueue.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

class TstControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after every test function and checks that no queued answer is left unused.
    void cleanup() { VerifyDialogQueuesEmpty(); }
    void showInfoIsAnInformationBox();
    void clearControlsBlanksEveryKind();
};

namespace {

// Every box gets soShowGray and soEnterToTab on top of the options passed in, and is set to the
// given range and starting value.
TrsEdit *valueBox(QWidget *parent, TrsEdit::Format format, TrsEdit::Options options, double min, double max,
                  double value)
{
    auto *box = new TrsEdit(parent);
    box->setFormat(format);
    box->setOptions(options | TrsEdit::soShowGray | TrsEdit::soEnterToTab);
    box->setMinValue(min);
    box->setMaxValue(max);
    box->setValue(value);
    return box;
}

} // namespace

void TstControls::initTestCase()
{
    // In test mode, boxes are answered from the queue and recorded, which ShowInfo relies on here.
    MessageBox::setTestMode(true);
}

void TstControls::showInfoIsAnInformationBox()
{
    // A queued answer keeps the box from counting as unexpected, which the cleanup check would
    // otherwise catch.
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    ShowInfo(QStringLiteral("The file was saved."));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Information);
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::Ok);
    QCOMPARE(shown[0].text, QStringLiteral("The file was saved."));
}

void TstControls::clearControlsBlanksEveryKind()
{
    using Format = TrsEdit::Format;
    QWidget page;
    auto *group = new QGroupBox(QStringLiteral("Personal Info"), &page);
    // The inner widget puts two boxes two levels below the page, so the test shows that
    // ClearControls walks nested children.
    auto *inner = new QWidget(group);  // boxes two levels down are reached too
    TrsEdit *gold = valueBox(inner, Format::Real, TrsEdit::soMinMaxUsed | TrsEdit::soShowZero, 0, 9999999, 1200);
    TrsEdit *candy = valueBox(inner, Format::Integer, TrsEdit::soMinMaxUsed, 0, 7, 3);
    TrsEdit *weapon = valueBox(&page, Format::Integer, TrsEdit::soMinMaxUsed, 1, 9, 1);
    TrsEdit *name = valueBox(group, Format::Text, TrsEdit::soAllowspaces, 0, 0, 0);
    name->setText(QStringLiteral("RANDI"));
    auto *plainEdit = new QLineEdit(QStringLiteral("0:12"), &page);
    auto *checkList = new QListWidget(group);
    for (const char *caption : {"Magic Rope", "Moogle Belt"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(caption), checkList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto *checkBox = new QCheckBox(QStringLiteral("Save on exit"), &page);
    checkBox->setChecked(true);
    auto *wearer = new QLabel(QStringLiteral("B"), group);
    auto *armour = new TrsFlyOverButton(group);
    armour->setText(QStringLiteral("Rabite Cap"));

    // Expectations: a box with soShowZero shows "0"; other value boxes go blank. A box with a
    // minimum of 1 keeps the value 1 rather than 0. The plain edit is emptied; list items are
    // unchecked but not removed; the check box is cleared; the label, the fly-over button and the
    // group title are left as they were.
    ClearControls(&page);

    QCOMPARE(gold->text(), QStringLiteral("0"));
    QCOMPARE(gold->value(), 0.0);
    QCOMPARE(candy->text(), QString());
    QCOMPARE(candy->value(), 0.0);
    QCOMPARE(weapon->text(), QString());
    QCOMPARE(weapon->value(), 1.0);
    QCOMPARE(name->text(), QString());
    QCOMPARE(plainEdit->text(), QString());
    QCOMPARE(checkList->count(), 2);
    QCOMPARE(checkList->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(checkList->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!checkBox->isChecked());
    QCOMPARE(wearer->text(), QStringLiteral("B"));
    QCOMPARE(armour->text(), QStringLiteral("Rabite Cap"));
    QCOMPARE(group->title(), QStringLiteral("Personal Info"));
}

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
