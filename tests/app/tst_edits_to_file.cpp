// Edits made in the window as a user makes them, and what Save writes of them.

#include "DocumentFixture.h"

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "support/Dialogs.h"
#include "tools/StateBuilder.h"

#include <QApplication>
#include <QtTest>

#include <memory>

class TestEditsToFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeNumbersShowWhatIsSaved_data();
    void wholeNumbersShowWhatIsSaved();
    void reloadShowsTheStoredValues_data();
    void reloadShowsTheStoredValues();

private:
    // Gives the box the focus on its page and replaces its text key by key.
    TrsEdit *typeInto(const char *page, const char *box, const QString &typed) const;

    std::unique_ptr<DocumentFixture> f;
};

void TestEditsToFile::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
}

void TestEditsToFile::cleanup()
{
    f.reset();
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
}

TrsEdit *TestEditsToFile::typeInto(const char *page, const char *box, const QString &typed) const
{
    f->showPage(page);
    auto *edit = f->control<TrsEdit>(box);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    return edit;
}

void TestEditsToFile::wholeNumbersShowWhatIsSaved_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("gold with a decimal point") << QByteArray("tsPartyInfo") << QByteArray("eGold") << GoldField
                                               << "12.7" << "127";
    QTest::newRow("experience with a separator") << QByteArray("tsBoyInfo") << QByteArray("eBoyExp") << 77
                                                 << "1,500" << "1500";
    QTest::newRow("hit points with a sign") << QByteArray("tsGirlInfo") << QByteArray("eGirlHP") << 91 << "-45"
                                            << "45";
    QTest::newRow("magic points, a decimal") << QByteArray("tsSpriteInfo") << QByteArray("eSpriteMP") << 131
                                             << "9.5" << "95";
}

void TestEditsToFile::wholeNumbersShowWhatIsSaved()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, box);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const QString path = f->writeState("Numbers.ZST", StateBuilder::demo());
    f->open(path);

    TrsEdit *edit = typeInto(page.constData(), box.constData(), typed);
    QCOMPARE(edit->text(), shown);
    // Saved while still being typed, then again after it was taken.
    f->trigger("mFileSave");
    QCOMPARE(edit->text(), shown);
    QCOMPARE(GetFieldText(StateOf(DocumentFixture::readFile(path)), field), shown);
    f->showPage("tsArmor");
    QCOMPARE(edit->text(), shown);
    f->trigger("mFileSave");
    QCOMPARE(GetFieldText(StateOf(DocumentFixture::readFile(path)), field), shown);
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

void TestEditsToFile::reloadShowsTheStoredValues_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no gold") << QByteArray("tsPartyInfo") << QByteArray("eGold") << GoldField << 0 << "0";
    QTest::newRow("no experience") << QByteArray("tsSpriteInfo") << QByteArray("eSpriteExp") << 133 << 0 << "0";
    QTest::newRow("hit points as stored") << QByteArray("tsBoyInfo") << QByteArray("eBoyHP") << 75 << 45 << "45";
}

void TestEditsToFile::reloadShowsTheStoredValues()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, box);
    QFETCH(int, field);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    StateBuffer state = StateBuilder::demo();
    QVERIFY(PutField(state, static_cast<std::uint32_t>(stored), 0, field));
    const QString path = f->writeState("Reloaded.ZST", state);
    f->open(path);
    const QByteArray bytes = DocumentFixture::readFile(path);

    TrsEdit *edit = typeInto(page.constData(), box.constData(), "7");
    f->trigger("mFileReload");
    QCOMPARE(edit->text(), shown);
    QCOMPARE(QApplication::focusWidget(), edit);
    f->trigger("mFileSave");
    QCOMPARE(MessageBox::takeShown().size(), 0);
    QCOMPARE(FirstDifference(DocumentFixture::readFile(path), bytes), "same");
}

QTEST_MAIN(TestEditsToFile)
#include "tst_edits_to_file.moc"
