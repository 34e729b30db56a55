// The "Weapons" page with a save state: the ring's rows loaded and saved, holders moved
// through the picture menu, the level repair, and the skill buttons' dialog.

#include "app/MainWindow.h"
#include "WindowControl.h"
#include "dialogs/dlSkill.h"
#include "game/GameDefs.h"
#include "pages/WeaponsPage.h"
#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tests/support/TestConfigHome.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

// Field numbers count from 1, and FieldDefs is indexed from 0, as SetFieldByte shows. Weapon w's
// ring byte is field RingField + w, and its forge counters are the counter fields + w.
constexpr int RingField = 49;
constexpr int ForgeCounterAField = 58;
constexpr int ForgeCounterBField = 66;
constexpr int Sword = 1;
const QColor Maroon(0x80, 0x00, 0x00);

void SetFieldByte(StateBuffer &state, int field, int byte)
{
    // The value is cut to its low 8 bits by the cast before it is written at the field's address.
    WriteByteAt(state, FieldDefs[std::size_t(field - 1)].address, static_cast<std::uint8_t>(byte));
}

int FieldByte(const StateBuffer &state, int field)
{
    return ReadByteAt(state, FieldDefs[std::size_t(field - 1)].address);
}

// With the whole party present, so that any of them can hold a weapon.
StateBuffer WithRing(const QList<int> &ring)
{
    // Party names are set for 1 and 2. ring must have at least WeaponCount entries, one byte per
    // weapon.
    StateBuilder state(17);
    state.setName(1, "PRIMM").setName(2, "POPOI");
    for (int w = 0; w < WeaponCount; ++w)
        SetFieldByte(state.buffer(), RingField + w, ring[w]);
    return state.buffer();
}

QList<int> Ring(const StateBuffer &state)
{
    QList<int> ring;
    for (int w = 0; w < WeaponCount; ++w)
        ring.append(FieldByte(state, RingField + w));
    return ring;
}

// A picture of one colour: a holder picture without a head on it.
bool IsBlank(const QLabel *picture)
{
    // Compares every pixel with the top-left one. An empty image runs no loop and counts as blank.
    const QImage image = picture->pixmap().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

}  // namespace

class TestWeaponsPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowShowsAndSavesTheRingByte_data();
    void rowShowsAndSavesTheRingByte();
    void holderMenu_data();
    void holderMenu();
    void repair_data();
    void repair();
    void repairDropsUnsavedChanges();
    void skillButtonOpensTheDialog_data();
    void skillButtonOpensTheDialog();

private:
    // Opens the state in the window.
    void load(const StateBuffer &state);
    // The ring bytes the page writes with a save, and the holder the page keeps for weapon w.
    QList<int> savedRing() const;
    // Reads the holder from the document's party model, not from the state bytes.
    int tagOf(int w) const;
    QLabel *picture(int w) const { return control<QLabel>(QString("imgW%1Equipped").arg(w + 1)); }
    QLabel *nameLabel(int w) const { return control<QLabel>(QString("labW%1Name").arg(w + 1)); }
    TrsEdit *levelBox(int w) const { return control<TrsEdit>(QString("eLevWeapon%1").arg(w + 1)); }
    // Opens the holder menu on weapon w's picture with a right click and picks an entry by its key.
    void chooseHolder(int w, Qt::Key key);

    template <typename T>
    T *control(const QString &name) const
    {
        return ControlOf<T>(*window, name);
    }

    // One temporary directory serves the whole test object: it holds the settings store and
    // Weapons.ZST, which each load overwrites.
    QTemporaryDir files;
    std::unique_ptr<TfmMain> window;
};

void TestWeaponsPage::init()
{
    // Test mode records message boxes instead of showing them; cleanup then requires that none
    // were shown.
    MessageBox::setTestMode(true);
    QVERIFY(files.isValid());
    // Settings go to a store inside the temporary directory.
    QVERIFY(UseOwnSettingsStore(files.filePath("settings")));
    window = std::make_unique<TfmMain>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *pages = control<QTabWidget>("PageControl1");
    // The tab control is enabled by hand, so the weapons page can be made current before any state
    // is loaded.
    pages->setEnabled(true);
    pages->setCurrentWidget(window->findControl("tsWeaponInfo"));
}

void TestWeaponsPage::cleanup()
{
    window.reset();
    VerifyDialogQueuesEmpty();
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestWeaponsPage::load(const StateBuffer &state)
{
    const QString path = files.filePath("Weapons.ZST");
    // Every load writes the same path, so each row opens its own state fresh.
    QVERIFY(SaveStateFile(path, state, state.length()));
    window->openFile(path);
    QVERIFY(window->document().isOpen());
    // The page is selected again after opening, so the checks run on the weapons page whatever
    // page the open left current.
    control<QTabWidget>("PageControl1")->setCurrentWidget(window->findControl("tsWeaponInfo"));
}

QList<int> TestWeaponsPage::savedRing() const
{
    // A typed value that has not been committed is taken first, so the save includes it. qFatal is
    // used because QVERIFY can only be used in a function that returns void.
    window->CommitPendingEdit();
    if (!window->save())
        qFatal("the state was not saved");
    return Ring(window->document().state());
}

int TestWeaponsPage::tagOf(int w) const
{
    return window->document().party().weapons[std::size_t(w)].holder;
}

void TestWeaponsPage::chooseHolder(int w, Qt::Key key)
{
    auto *menu = window->findChild<QMenu *>("pWeapons");
    const QPoint at(8, 8);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, picture(w)->mapToGlobal(at));
    QApplication::sendEvent(picture(w), &click);
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, key);
    QTRY_VERIFY(!menu->isVisible());
}

void TestWeaponsPage::rowShowsAndSavesTheRingByte_data()
{
    // In these rows the top two bits are the holder and the low nibble is the level index, shown
    // plus one: 0x41 is holder 1 and shows "2"; 255 is not owned. 0xCF shows 9 and saves 0xC8. "5"
    // typed over 0x81 saves 0x84, and an empty box over 0x85 saves 0x80.
    QTest::addColumn<int>("weapon");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("level");  // 0: not owned
    QTest::addColumn<int>("holder");
    QTest::addColumn<QString>("typed");  // null: the box is left as loaded
    QTest::addColumn<int>("saved");

    QTest::newRow("Broad Sword, Boy") << Sword << 0x41 << "Broad Sword:" << 2 << 1 << QString() << 0x41;
    QTest::newRow("bits 4 and 5 cleared") << Sword << 0x38 << "Mana Sword:" << 9 << 0 << QString() << 0x08;
    QTest::newRow("not owned") << Sword << 255 << "< Don't Have >" << 0 << 0 << "7" << 255;
    QTest::newRow("level index 12") << Sword << 0x0C << "Mana Sword:" << 9 << 0 << QString() << 0x08;
    QTest::newRow("level index 15, Sprite") << 7 << 0xCF << "Valkyrian:" << 9 << 3 << QString() << 0xC8;
    QTest::newRow("first name") << 0 << 0x00 << "Spike Knuckle:" << 1 << 0 << QString() << 0x00;
    QTest::newRow("level typed") << 2 << 0x81 << "Lode Axe:" << 2 << 2 << "5" << 0x84;
    QTest::newRow("box left empty") << 2 << 0x85 << "Were-Buster:" << 6 << 2 << "" << 0x80;
}

void TestWeaponsPage::rowShowsAndSavesTheRingByte()
{
    QFETCH(int, weapon);
    QFETCH(int, byte);
    QFETCH(QString, label);
    QFETCH(int, level);
    QFETCH(int, holder);
    QFETCH(QString, typed);
    QFETCH(int, saved);

    // Every other weapon is 255, so only the weapon of the row is owned.
    QList<int> ring(WeaponCount, 255);
    ring[weapon] = byte;
    load(WithRing(ring));

    const bool owned = level != 0;
    QCOMPARE(nameLabel(weapon)->text(), label);
    QCOMPARE(nameLabel(weapon)->palette().color(QPalette::Active, QPalette::WindowText),
             owned ? QColor(Qt::black) : Maroon);
    QCOMPARE(levelBox(weapon)->isEnabled(), owned);
    QCOMPARE(picture(weapon)->isVisible(), owned);
    QCOMPARE(tagOf(weapon), holder);
    if (owned) {
        QCOMPARE(levelBox(weapon)->text(), QString::number(level));
        // The picture is blank exactly when nobody holds the weapon.
        QCOMPARE(IsBlank(picture(weapon)), holder == 0);
    }

    // A null string leaves the box as loaded, while an empty string clears it. commit makes the
    // page take the text.
    if (!typed.isNull()) {
        levelBox(weapon)->setText(typed);
        levelBox(weapon)->commit();
    }
    ring[weapon] = saved;
    QCOMPARE(savedRing(), ring);
}

void TestWeaponsPage::holderMenu_data()
{
    QTest::addColumn<int>("weapon");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("tags");

    // Sword held by the Boy, Axe by nobody, Bow by the Girl, Javelin not owned.
    QTest::newRow("Girl moves from Bow to Axe") << 2 << int(Qt::Key_G) << QList<int>{0, 1, 2, 0, 0, 0, 0, 0};
    QTest::newRow("same holder changes nothing") << 5 << int(Qt::Key_G) << QList<int>{0, 1, 0, 0, 0, 2, 0, 0};
    QTest::newRow("Boy takes the Bow") << 5 << int(Qt::Key_B) << QList<int>{0, 0, 0, 0, 0, 1, 0, 0};
    QTest::newRow("not equipped releases nobody else") << 1 << int(Qt::Key_N) << QList<int>{0, 0, 0, 0, 0, 2, 0, 0};
    QTest::newRow("Sprite takes the Claw") << 0 << int(Qt::Key_S) << QList<int>{3, 1, 0, 0, 0, 2, 0, 0};
}

void TestWeaponsPage::holderMenu()
{
    QFETCH(int, weapon);
    QFETCH(int, key);
    QFETCH(QList<int>, tags);

    load(WithRing({0x00, 0x41, 0x01, 0x02, 0x03, 0x82, 0x04, 255}));
    chooseHolder(weapon, Qt::Key(key));

    for (int w = 0; w < WeaponCount; ++w) {
        QCOMPARE(tagOf(w), tags[w]);
        // Weapon 7 is not owned, so its picture is hidden and is not checked.
        if (w != 7)
            QCOMPARE(IsBlank(picture(w)), tags[w] == 0);
    }
    const QList<int> saved = savedRing();
    const QList<int> levels{0x00, 0x01, 0x01, 0x02, 0x03, 0x02, 0x04};
    // Each saved byte is the loaded level index with the tag in bits 6 and 7; in the first row
    // weapon 2 saves 0x01 | 2 << 6 = 0x81.
    for (int w = 0; w < 7; ++w)
        QCOMPARE(saved[w], levels[w] | tags[w] << 6);
    QCOMPARE(saved[7], 255);
}

void TestWeaponsPage::repair_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("counterA");
    QTest::addColumn<int>("counterB");
    QTest::addColumn<int>("repaired");
    QTest::addColumn<QString>("label");

    // In these rows the new level index is the smaller of the two counters and the holder bits are
    // kept: 0x88 with 5 and 3 gives 0x83. With 9 on both, the weapon becomes 255, and a weapon
    // that is not owned stays 255.
    QTest::newRow("counters 3 and 5") << 0x41 << 3 << 5 << 0x43 << "Claymore:";
    QTest::newRow("counters 5 and 3, Girl") << 0x88 << 5 << 3 << 0x83 << "Claymore:";
    QTest::newRow("counter 8") << 0xC0 << 8 << 200 << 0xC8 << "Mana Sword:";
    QTest::newRow("both at 9") << 0x41 << 9 << 9 << 255 << "< Don't Have >";
    QTest::newRow("not owned stays so") << 255 << 2 << 2 << 255 << "< Don't Have >";
    QTest::newRow("not owned, counters 0") << 255 << 0 << 0 << 255 << "< Don't Have >";
}

void TestWeaponsPage::repair()
{
    QFETCH(int, byte);
    QFETCH(int, counterA);
    QFETCH(int, counterB);
    QFETCH(int, repaired);
    QFETCH(QString, label);

    QList<int> ring(WeaponCount, 255);
    ring[Sword] = byte;
    StateBuffer state = WithRing(ring);
    // Each counter field is offset by the weapon, just as the ring field is.
    SetFieldByte(state, ForgeCounterAField + Sword, counterA);
    SetFieldByte(state, ForgeCounterBField + Sword, counterB);
    load(state);

    control<QPushButton>("btnWeaponFix")->click();
    ring[Sword] = repaired;
    QCOMPARE(savedRing(), ring);
    QCOMPARE(nameLabel(Sword)->text(), label);
    QCOMPARE(levelBox(Sword)->isEnabled(), repaired != 255);
    if (repaired != 255) {
        // The box shows the level index plus one and the tag is the top two bits; for 0x83 that is
        // "4" and holder 2.
        QCOMPARE(levelBox(Sword)->text(), QString::number((repaired & 0x0F) + 1));
        QCOMPARE(tagOf(Sword), repaired >> 6);
    }
}

void TestWeaponsPage::repairDropsUnsavedChanges()
{
    // Forge counters that agree with the ring.
    StateBuilder state(19);
    state.setWeapon(Sword, 2, 1).setWeapon(2, 4, 2);
    load(state.buffer());

    // B on weapon 2 moves the Boy off the Sword, and the level is changed as well, neither of them
    // saved.
    chooseHolder(2, Qt::Key_B);
    levelBox(Sword)->setText("7");
    levelBox(Sword)->commit();
    QCOMPARE(tagOf(Sword), 0);

    // The repair rebuilds the rows from the state, which drops both unsaved edits: the Sword's
    // holder and level and weapon 2's holder are as loaded, and so is the saved ring.
    control<QPushButton>("btnWeaponFix")->click();
    QCOMPARE(tagOf(Sword), 1);
    QCOMPARE(tagOf(2), 2);
    QCOMPARE(levelBox(Sword)->text(), "2");
    QCOMPARE(savedRing(), Ring(state.buffer()));
}

void TestWeaponsPage::skillButtonOpensTheDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");

    QTest::newRow("Boy's weapons") << "btnBoyWSkill" << "Weapon Skill - RANDI";
    QTest::newRow("Girl's magic") << "btnGirlMSkill" << "Magic Skill - PRIMM";
    QTest::newRow("Sprite's weapons") << "btnSpriteWSkill" << "Weapon Skill - POPOI";
}

void TestWeaponsPage::skillButtonOpensTheDialog()
{
    QFETCH(QString, button);
    QFETCH(QString, title);

    StateBuilder state(23);
    state.setName(1, "PRIMM").setName(2, "POPOI").setWeapon(0, 1, 1);
    load(state.buffer());

    // The emulator rewrites the file while the dialog is open.
    std::filesystem::last_write_time(FileSystemPath(window->document().path()),
                                     window->document().fileTime().value() + std::chrono::seconds(60));

    // Filled in inside the driver while the dialog is still open, since the dialog is gone once
    // the click returns.
    struct Seen {
        int questions = 0;  // asked by the watch while the dialog was open
        bool ownedByWindow = false;
        QString title;
    } seen;
    DialogDriver<TdlgSkill> driver([this, &seen](TdlgSkill &dialog) {
        // Runs the watch's timer and activation while the dialog is open; neither of them may ask
        // anything then.
        window->Timer1Timer();
        window->AppActivate();
        seen = {int(MessageBox::takeShown().size()), dialog.parent() == window.get(), dialog.windowTitle()};
        dialog.reject();
    });

    control<QPushButton>(button)->click();
    QCOMPARE(driver.failure(), QString());
    QCOMPARE(seen.questions, 0);
    QVERIFY(seen.ownedByWindow);
    QCOMPARE(seen.title, title);
    // The rejected dialog leaves no child of the window behind.
    QVERIFY(window->findChildren<TdlgSkill *>().isEmpty());
    // Once it is closed, the watch asks again.
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    window->Timer1Timer();
    QCOMPARE(MessageBox::takeShown().size(), 1);
}

QTEST_MAIN(TestWeaponsPage)
#include "tst_weaponspage.moc"
