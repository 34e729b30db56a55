// The "Equipment" page with a save state: slots filled from the armour bytes, packed back
// to the front of their group, and pieces changed through the buttons' menus.

#include "app/MainWindow.h"
#include "game/GameDefs.h"
#include "pages/EquipmentPage.h"
#include "support/ColumnMenu.h"
#include "support/Dialogs.h"
#include "support/rsFlyover.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Object names and field numbers of one armour group's eleven slots. Button k and field firstField
// + k - 1 both belong to slot k, counted from 1.
struct GroupNames {
    const char *button;
    const char *mark;  // mark label k is mark + k + "Equipped"
    int firstField;
};

// Any name other than head or body gives the wrist group. The first fields 4, 15 and 26 lie eleven
// apart, so the three groups take fields 4 to 36 back to back.
GroupNames Group(const QString &group)
{
    if (group == "head")
        return {"flyHeadGear", "labHG", 4};
    if (group == "body")
        return {"flyBodyArmor", "labBA", 15};
    return {"flyWristArmor", "labWA", 26};
}

// Fields count from 1, so field 4 is FieldDefs[3]. The byte is cut to eight bits, which leaves
// 255, the empty slot, as it is.
void SetFieldByte(StateBuffer &state, int field, int byte)
{
    WriteByteAt(state, FieldDefs[std::size_t(field - 1)].address, static_cast<std::uint8_t>(byte));
}

// Reads the byte at the address of a field counted from 1, the same way SetFieldByte finds it.
int FieldByte(const StateBuffer &state, int field)
{
    return ReadByteAt(state, FieldDefs[std::size_t(field - 1)].address);
}

// The eleven bytes of a group, from its first field on.
QList<int> GroupBytes(const StateBuffer &state, int firstField)
{
    QList<int> bytes;
    // Field firstField + j is slot j + 1, so the list comes in slot order, as Packed builds its
    // expectation.
    for (int j = 0; j < 11; ++j)
        bytes.append(FieldByte(state, firstField + j));
    return bytes;
}

// The bytes of a group holding these pieces from the front, the rest empty.
QList<int> Packed(const QList<int> &front)
{
    // Packed({0x94}) is 0x94 followed by ten 255s, and Packed({}) is eleven 255s, an empty group.
    QList<int> bytes = front;
    while (bytes.size() < 11)
        bytes.append(255);
    return bytes;
}

// The font colour a slot shows for any byte but 255, whether its number has a name or not. An
// empty slot shows black instead.
const QColor Green(0x00, 0x80, 0x00);

}  // namespace

// Each test function runs on a fresh window made in init and destroyed in cleanup, reading a state
// file written into the temporary folder.
class TestEquipmentPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slotShowsAndKeepsItsByte_data();
    void slotShowsAndKeepsItsByte();
    void piecesArePackedToTheFront_data();
    void piecesArePackedToTheFront();
    void choosingFromTheMenu_data();
    void choosingFromTheMenu();

private:
    void load(const StateBuffer &state);
    const StateBuffer &save();
    TrsFlyOverButton *buttonOf(const GroupNames &group, int slot) const;
    QString markOf(const GroupNames &group, int slot) const;
    // Presses the button as the user does and clicks the menu entry once the menu shows.
    void choose(TrsFlyOverButton *button, int entry);

    // Holds the state file and the backup folder. It lives as long as the test object, so every
    // load writes over the same Armor.ZST.
    QTemporaryDir files;
    // Held by pointer so cleanup can destroy the window before checking what it left behind.
    std::unique_ptr<TfmMain> window;
};

void TestEquipmentPage::init()
{
    // Message boxes are recorded instead of shown, so cleanup can fail any test that raised one.
    MessageBox::setTestMode(true);
    QVERIFY(files.isValid());
    window = std::make_unique<TfmMain>();
    // Backups made on save go into the temporary folder.
    window->setBackupFolder(files.filePath("backups"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Turns to the armour page so its buttons are on the shown tab when the tests press them.
    auto *pages = qobject_cast<QTabWidget *>(window->findControl("PageControl1"));
    pages->setEnabled(true);
    pages->setCurrentWidget(window->findControl("tsArmor"));
}

void TestEquipmentPage::cleanup()
{
    // The window goes first, so anything its teardown shows is caught by the two checks after it.
    window.reset();
    VerifyDialogQueuesEmpty();
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestEquipmentPage::load(const StateBuffer &state)
{
    const QString path = files.filePath("Armor.ZST");
    QVERIFY(SaveStateFile(path, state, state.length()));
    window->openFile(path);
    QVERIFY(window->document().isOpen());
    // Chooses the armour page again after the open, as init does before it.
    qobject_cast<QTabWidget *>(window->findControl("PageControl1"))->setCurrentWidget(window->findControl("tsArmor"));
}

// Uses qFatal rather than QVERIFY, because QVERIFY returns from the function on failure, which a
// function returning a reference can't do. The reference is the document's state, so it changes
// with the next load.
const StateBuffer &TestEquipmentPage::save()
{
    if (!window->save())
        qFatal("the state was not saved");
    return window->document().state();
}

TrsFlyOverButton *TestEquipmentPage::buttonOf(const GroupNames &group, int slot) const
{
    // Buttons are named by group and slot, as in flyHeadGear3. A missing one ends the run, for the
    // same reason as in save().
    auto *found = qobject_cast<TrsFlyOverButton *>(window->findControl(group.button + QString::number(slot)));
    if (!found)
        qFatal("no button %s%d", group.button, slot);
    return found;
}

QString TestEquipmentPage::markOf(const GroupNames &group, int slot) const
{
    // The mark of head slot 3 is the label labHG3Equipped. Its text is one letter, a space or
    // empty.
    auto *found = qobject_cast<QLabel *>(window->findControl(group.mark + QString::number(slot) + "Equipped"));
    if (!found)
        qFatal("no mark label %s%dEquipped", group.mark, slot);
    return found->text();
}

void TestEquipmentPage::choose(TrsFlyOverButton *button, int entry)
{
    // The driver is set up before the press that shows the menu. Its callback checks that the
    // shown menu is this button's own, then clicks the middle of the wanted entry.
    ColumnMenu *menu = button->popupMenu();
    DialogDriver<ColumnMenu> driver([menu, entry](ColumnMenu &shown) {
        QCOMPARE(&shown, menu);
        QTest::mouseClick(&shown, Qt::LeftButton, {}, shown.entryRect(entry).center());
    });
    // The point (10, 8) lies inside the button. The driver has answered the menu by the time
    // failure() is read below.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 8));
    QCOMPARE(driver.failure(), QString());
    // Once the entry has been clicked, the menu must have closed.
    QVERIFY(!menu->isVisible());
}

void TestEquipmentPage::slotShowsAndKeepsItsByte_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mark");

    // In these rows the top two bits give the mark and the low six the number. 0x94 is 0x80 + 20,
    // Faerie Crown with G; 0x40 + 0 is Bare Head with B; 0xD6 is 0xC0 + 22, Overalls with S.
    QTest::newRow("Faerie Crown, Girl") << "head" << 1 << 0x94 << "Faerie Crown" << "G";
    QTest::newRow("Bare Head, Boy") << "head" << 4 << 0x40 << "<Bare Head>" << "B";
    QTest::newRow("Bare Head, nobody") << "head" << 11 << 0x00 << "<Bare Head>" << " ";
    // 255 is an empty slot: caption <nothing>, black font, no mark.
    QTest::newRow("empty head slot") << "head" << 1 << 255 << "<nothing>" << " ";
    QTest::newRow("Overalls, Sprite") << "body" << 3 << 0xD6 << "Overalls" << "S";
    QTest::newRow("Faerie Cloak") << "body" << 1 << 41 << "Faerie Cloak" << " ";
    QTest::newRow("Faerie's Ring, Boy") << "wrist" << 1 << 0x6B << "Faerie's Ring" << "B";
    QTest::newRow("Wristband") << "wrist" << 11 << 62 << "Wristband" << " ";
    // Numbers without a name in their group are shown by number and saved as stored.
    QTest::newRow("head 21, Boy") << "head" << 2 << 0x55 << "#21" << "B";
    // 0x96 is 0x80 + 22, and 22 is named only in the body group (Overalls), so the head slot shows
    // #22.
    QTest::newRow("body number in head, Girl") << "head" << 1 << 0x96 << "#22" << "G";
    QTest::newRow("body 42") << "body" << 6 << 42 << "#42" << " ";
    QTest::newRow("head number in body, Sprite") << "body" << 1 << 0xD4 << "#20" << "S";
    QTest::newRow("wrist 63") << "wrist" << 1 << 63 << "#63" << " ";
    // 0x80 is number 0 with the Girl's bit. Number 0 has a name, Bare Head, only in the head
    // group.
    QTest::newRow("head number 0 in wrist") << "wrist" << 5 << 0x80 << "#0" << "G";
}

void TestEquipmentPage::slotShowsAndKeepsItsByte()
{
    QFETCH(QString, group);
    QFETCH(int, slot);
    QFETCH(int, byte);
    QFETCH(QString, caption);
    QFETCH(QString, mark);
    const GroupNames names = Group(group);

    StateBuilder state(3);
    // Slot k of a group is field firstField + k - 1, so head slot 4 is field 7.
    SetFieldByte(state.buffer(), names.firstField + slot - 1, byte);
    load(state.buffer());

    TrsFlyOverButton *shown = buttonOf(names, slot);
    QCOMPARE(shown->text(), caption);
    // Any stored byte, named or not, turns the caption green.
    QCOMPARE(shown->fontColor(), byte == 255 ? QColor(Qt::black) : Green);
    QCOMPARE(markOf(names, slot), mark);

    // Saving moves the one piece to slot 1 and keeps its whole byte, mark bits included. An empty
    // slot leaves all eleven bytes at 255.
    const QList<int> expected = byte == 255 ? Packed({}) : Packed({byte});
    QCOMPARE(GroupBytes(save(), names.firstField), expected);
}

void TestEquipmentPage::piecesArePackedToTheFront_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("slot2");
    QTest::addColumn<int>("slot5");
    QTest::addColumn<QString>("caption2");
    QTest::addColumn<QString>("caption5");

    // Slot 5 worn by the Girl.
    QTest::newRow("head gear") << "head" << 0x03 << 0x8E << "Rabite Cap" << "Dragon Helm";
    QTest::newRow("body armour") << "body" << 0x17 << 0xA9 << "Kung Fu Suit" << "Faerie Cloak";
    QTest::newRow("wrist armour") << "wrist" << 0x2B << 0xBE << "Faerie's Ring" << "Wristband";
}

void TestEquipmentPage::piecesArePackedToTheFront()
{
    QFETCH(QString, group);
    QFETCH(int, slot2);
    QFETCH(int, slot5);
    QFETCH(QString, caption2);
    QFETCH(QString, caption5);
    const GroupNames names = Group(group);

    StateBuilder state(11);
    // firstField + 1 and firstField + 4 are slots 2 and 5.
    SetFieldByte(state.buffer(), names.firstField + 1, slot2);
    SetFieldByte(state.buffer(), names.firstField + 4, slot5);
    load(state.buffer());
    QCOMPARE(markOf(names, 5), "G");

    // Taken as a copy, since load replaces the document that save() returns a reference into.
    const StateBuffer saved = save();
    // Slot 2's byte moves to slot 1 and slot 5's to slot 2; the remaining nine bytes are 255.
    QCOMPARE(GroupBytes(saved, names.firstField), Packed({slot2, slot5}));
    load(saved);
    QCOMPARE(buttonOf(names, 1)->text(), caption2);
    // The mark travels with its piece: slot 1 has none, slot 2 has the Girl's.
    QCOMPARE(markOf(names, 1), " ");
    QCOMPARE(buttonOf(names, 2)->text(), caption5);
    QCOMPARE(markOf(names, 2), "G");
    QCOMPARE(buttonOf(names, 3)->text(), "<nothing>");
}

void TestEquipmentPage::choosingFromTheMenu_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("entry");  // of the group's menu, 0 "<nothing>"
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QList<int>>("saved");

    // Entry k stores number k - 1, so entry 21 stores 20 and entry 2 stores 1. Choosing the piece
    // a slot already holds keeps the stored byte, mark bits too, so 0x94 stays 0x94. Any other
    // choice stores the bare number and empties the mark.
    QTest::newRow("same piece keeps the mark") << "head" << 1 << 0x94 << 21 << "Faerie Crown" << "G" << Packed({0x94});
    QTest::newRow("another piece clears it") << "head" << 1 << 0x94 << 2 << "Bandanna" << "" << Packed({0x01});
    QTest::newRow("nothing clears it") << "head" << 3 << 0x94 << 0 << "<nothing>" << "" << Packed({});
    QTest::newRow("Bare Head") << "head" << 2 << 0xC5 << 1 << "<Bare Head>" << "" << Packed({0x00});
    QTest::newRow("empty slot gets a piece") << "head" << 1 << 255 << 20 << "Griffin Helm" << "" << Packed({19});
    // 0x55 holds number 21 while entry 21 is number 20, a different piece, so the Boy's mark goes.
    QTest::newRow("unnamed number replaced") << "head" << 1 << 0x55 << 21 << "Faerie Crown" << "" << Packed({20});
    // Entry 20 stores 41 in the body group and 62 in the wrist group, against 19 in the head
    // group.
    QTest::newRow("body slot 3") << "body" << 3 << 0x56 << 20 << "Faerie Cloak" << "" << Packed({41});
    QTest::newRow("wrist slot 11") << "wrist" << 11 << 0xAB << 20 << "Wristband" << "" << Packed({62});
}

void TestEquipmentPage::choosingFromTheMenu()
{
    QFETCH(QString, group);
    QFETCH(int, slot);
    QFETCH(int, byte);
    QFETCH(int, entry);
    QFETCH(QString, caption);
    QFETCH(QString, mark);
    QFETCH(QList<int>, saved);
    const GroupNames names = Group(group);

    StateBuilder state(7);
    SetFieldByte(state.buffer(), names.firstField + slot - 1, byte);
    load(state.buffer());

    TrsFlyOverButton *pressed = buttonOf(names, slot);
    choose(pressed, entry);
    QCOMPARE(pressed->text(), caption);
    // Entry 0 empties the slot and the font turns black; any piece is green.
    QCOMPARE(pressed->fontColor(), entry == 0 ? QColor(Qt::black) : Green);
    QCOMPARE(markOf(names, slot), mark);
    // Whichever slot was pressed, the chosen piece is saved into slot 1.
    QCOMPARE(GroupBytes(save(), names.firstField), saved);
}

QTEST_MAIN(TestEquipmentPage)
#include "tst_equipmentpage.moc"
