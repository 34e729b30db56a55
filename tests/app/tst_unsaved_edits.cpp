// Edits not yet saved: every way away from them asks first, and Cancel keeps them; every kind of
// edit is one step of Undo, and taking all of them back saves what the untouched state saves.

#include "DocumentFixture.h"

#include "dialogs/dlSkill.h"
#include "game/FieldAccess.h"
#include "support/ColumnMenu.h"
#include "support/Dialogs.h"
#include "support/rsFlyover.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QTest>

#include <functional>
#include <memory>

namespace {

enum class Away { Exit, CloseBox, Open, RecentFile, Drop, Reload };

using Edit = std::function<void(const DocumentFixture &)>;
// What the window shows of the value an edit changes.
using Probe = std::function<QString(const DocumentFixture &)>;

// Looks the entry up by its exact text in the named list and needs exactly one match; anything
// else ends the whole test run with qFatal rather than failing just one row. The tick is set on
// the item itself, not made by a click.
void Tick(const DocumentFixture &f, const char *list, const char *entry, bool ticked)
{
    const QList<QListWidgetItem *> items = f.control<QListWidget>(list)->findItems(entry, Qt::MatchExactly);
    if (items.size() != 1)
        qFatal("no entry %s in %s", entry, list);
    items.front()->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Reads the first exact match only. The probes that call this turn the result into "1" or "0", so
// it can be compared as text before and after an edit.
bool Ticked(const DocumentFixture &f, const char *list, const char *entry)
{
    return f.control<QListWidget>(list)->findItems(entry, Qt::MatchExactly).front()->checkState() == Qt::Checked;
}

// Picks an entry of a slot's armour menu, as the menu does once the button has opened it.
void ChooseArmor(const DocumentFixture &f, const char *button, int entry)
{
    // popup is emitted first, as the button itself would emit it, so the action list is read in
    // the state it has once the menu is open. The entry is an index into that list.
    auto *slot = f.control<TrsFlyOverButton>(button);
    emit slot->popup(slot);
    slot->popupMenu()->actions().at(entry)->trigger();
}

// Opens the holder menu on the weapon's picture and picks an entry by its key.
void ChooseHolder(const DocumentFixture &f, int weapon, Qt::Key key)
{
    // weapon counts from 0 and the picture names count from 1, so weapon 2 is "imgW3Equipped".
    auto *picture = f.control<QWidget>(QString("imgW%1Equipped").arg(weapon + 1));
    auto *menu = f.window().findChild<QMenu *>("pWeapons");
    const QPoint at(8, 8);
    // A mouse context-menu event at (8, 8) inside the picture, with its global position mapped
    // from there, so the menu opens where a real right click would open it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
    QApplication::sendEvent(picture, &click);
    // Polled, because the menu may only show once the event loop has run. Waiting for it to close
    // afterwards makes the choice finished before the caller probes anything.
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, key);
    QTRY_VERIFY(!menu->isVisible());
}

// The demo party, with the sword's forging ahead of its level: 3 on the ring, 5 by the counters.
StateBuffer Played()
{
    StateBuffer state = StateBuilder::demo();
    // Value 4 goes into both forge counters of the field after the first. The "weapon repair" row
    // needs the repair to change eLevWeapon2, so the counters must not match what the ring already
    // shows.
    PutField(state, 4u, 0, FirstForgeCounterAField + 1);
    PutField(state, 4u, 0, FirstForgeCounterBField + 1);
    return state;
}

void PressKeys(const DocumentFixture &f, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the focused widget first, so Ctrl+Z reaches a line edit's own typing undo before
    // anything else. The window is the fallback when nothing has focus, for example after a dialog
    // has closed.
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : &f.window(), key, modifiers);
}

}  // namespace

class TestUnsavedEdits : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyWayAwayAsksFirst_data();
    void everyWayAwayAsksFirst();
    void nothingToLoseAsksNothing();
    void everyEditIsOneStepOfUndo_data();
    void everyEditIsOneStepOfUndo();
    void undoInABoxTakesBackTypingFirst();

private:
    // Made again in init for each test function and each data row, so every run starts from
    // freshly written files.
    std::unique_ptr<DocumentFixture> f;
    QString path;
    // Opened before path, so that once path is open it is the second recent-file entry, the one
    // mFileMRU2 opens. Its gold of 5 tells it apart from path on the page.
    QString other;
};

void TestUnsavedEdits::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
    other = f->writeState("Other.ZST", DemoWithGold(5));
    path = f->writeState("Game.ZST", Played());
    f->open(other);
    f->open(path);
    QVERIFY(f->window().document().isOpen());
    // Activated and waited for, so focus and key clicks land in this window.
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
}

void TestUnsavedEdits::cleanup()
{
    // The fixture is destroyed first. Anything shown while it is torn down, such as a question
    // about edits left unsaved by the Cancel rows, is then among what takeShown discards before
    // the queues must be empty.
    f.reset();
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
    VerifyDialogQueuesEmpty();
}

void TestUnsavedEdits::everyWayAwayAsksFirst_data()
{
    QTest::addColumn<Away>("away");
    QTest::addColumn<MessageBox::Answer>("answer");

    // Six ways away times four answers gives 24 rows, each named "way, answer", for example "drop,
    // Cancel".
    const std::pair<const char *, Away> ways[] = {{"Exit", Away::Exit},       {"close box", Away::CloseBox},
                                                  {"Open", Away::Open},       {"recent file", Away::RecentFile},
                                                  {"drop", Away::Drop},       {"Reload", Away::Reload}};
    const std::pair<const char *, MessageBox::Answer> answers[] = {{"Cancel", MessageBox::Answer::Cancel},
                                                                   {"closed", MessageBox::Answer::Closed},
                                                                   {"Discard", MessageBox::Answer::Discard},
                                                                   {"Save", MessageBox::Answer::Save}};
    for (const auto &[way, kind] : ways)
        for (const auto &[answered, answer] : answers)
            QTest::addRow("%s, %s", way, answered) << kind << answer;
}

void TestUnsavedEdits::everyWayAwayAsksFirst()
{
    QFETCH(Away, away);
    QFETCH(MessageBox::Answer, answer);
    // Typed and not yet taken: it counts.
    auto *gold = f->control<TrsEdit>("eGold");
    gold->setFocus();
    gold->selectAll();
    // Typed but not taken with Tab or Enter, so the edit is still pending in the box; every row
    // shows that this already counts as unsaved.
    QTest::keyClicks(gold, "777");

    // Queued before the action, because the question is asked during the action and takes the next
    // queued answer.
    MessageBox::setNextAnswer(answer);
    switch (away) {
    case Away::Exit:
        f->trigger("mFileExit");
        break;
    case Away::CloseBox:
        f->window().close();
        break;
    case Away::Open:
        f->open(other);
        break;
    case Away::RecentFile:
        f->trigger("mFileMRU2");
        break;
    case Away::Drop: {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f->window(), &enter);
        // The window has to accept the drag first, as a real drag would need it to, before the
        // drop itself is sent.
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f->window(), &dropped);
        // Lets any work that the drop posts run before the checks.
        QCoreApplication::processEvents();
        break;
    }
    case Away::Reload:
        f->trigger("mFileReload");
        break;
    }

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    // Exactly one question for each way, and it names the file being left.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Warning);
    QCOMPARE(shown[0].text, "Save changes to Game.ZST?");
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::SaveDiscardCancel);

    // The file on disk changes only with Save, and then it holds the typed 777, even though that
    // value was never committed.
    const bool saved = answer == MessageBox::Answer::Save;
    StateBuffer expected = Played();
    if (saved)
        PutField(expected, 777u, 0, GoldField);
    QCOMPARE(FileDifference(path, BytesOf(expected)), "same");
    // Closing the box without a button keeps everything, just as Cancel does.
    const bool kept = answer == MessageBox::Answer::Cancel || answer == MessageBox::Answer::Closed;
    if (kept) {
        // Everything as it was: the document, the edit, the window.
        QCOMPARE(f->window().document().path(), path);
        QVERIFY(f->window().document().isModified());
        QCOMPARE(f->text("eGold"), "777");
        QVERIFY(f->window().isVisible());
        // The trailing '*' in the title marks unsaved edits.
        QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.ZST*");
        return;
    }
    switch (away) {
    case Away::Exit:
    case Away::CloseBox:
        QVERIFY(!f->window().isVisible());
        break;
    case Away::Open:
    case Away::RecentFile:
    case Away::Drop:
        QCOMPARE(f->window().document().path(), other);
        QCOMPARE(f->text("eGold"), "5");
        break;
    case Away::Reload:
        QCOMPARE(f->window().document().path(), path);
        // Discarding and reloading shows 123456, the gold in Played()'s state on disk.
        QCOMPARE(f->text("eGold"), saved ? "777" : "123456");
        break;
    }
    // Exit and the close box hide the window, so the checks on the modified flag and the title
    // apply only to the ways that open a file.
    if (f->window().isVisible()) {
        QVERIFY(!f->window().document().isModified());
        QVERIFY(!ShownTitle(f->window()).endsWith('*'));
    }
}

void TestUnsavedEdits::nothingToLoseAsksNothing()
{
    // An edit taken back leaves nothing unsaved.
    Enter(f->control<TrsEdit>("eGold"), 5);
    // Enter commits the value, so this is one whole edit; undoing it has to clear the modified
    // flag, not just restore the text.
    QVERIFY(f->window().document().isModified());
    f->trigger("mEditUndo");
    QVERIFY(!f->window().document().isModified());
    f->trigger("mFileReload");
    f->open(other);
    f->trigger("mFileExit");
    // Reload, Open and Exit all go ahead without any question once the edit has been taken back.
    QCOMPARE(MessageBox::takeShown().size(), 0);
    QVERIFY(!f->window().isVisible());
}

void TestUnsavedEdits::everyEditIsOneStepOfUndo_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Probe>("probe");

    // Builds a probe that reads a box's text by its name. The box name is captured by value and
    // stays valid because the callers pass string literals.
    const auto text = [](const char *box) { return Probe([box](const DocumentFixture &d) { return d.text(box); }); };
    QTest::newRow("gold typed") << Edit([](const DocumentFixture &d) {
        d.showPage("tsPartyInfo");
        auto *gold = d.control<TrsEdit>("eGold");
        gold->setFocus();
        gold->selectAll();
        QTest::keyClicks(gold, "4242");
        // Tab moves focus away, which takes the typed value as a single edit.
        QTest::keyClick(gold, Qt::Key_Tab);
    }) << text("eGold");
    QTest::newRow("a name") << Edit([](const DocumentFixture &d) { EnterText(d.control<TrsEdit>("eGirlName"), "QUERN"); })
                            << text("eGirlName");
    QTest::newRow("an item count") << Edit([](const DocumentFixture &d) { Enter(d.control<TrsEdit>("eCandy"), 7); })
                                   << text("eCandy");
    QTest::newRow("a key item") << Edit([](const DocumentFixture &d) { Tick(d, "clbUtilItems", "Midge Mallet", true); })
                                << Probe([](const DocumentFixture &d) {
                                       return QString::number(Ticked(d, "clbUtilItems", "Midge Mallet"));
                                   });
    // Entry 7 of the second head slot's armour menu. The probe reads both the button and the
    // equipped label, so the undo has to restore both of them.
    QTest::newRow("an armour piece") << Edit([](const DocumentFixture &d) { ChooseArmor(d, "flyHeadGear2", 7); })
                                     << Probe([](const DocumentFixture &d) {
                                            return d.control<TrsFlyOverButton>("flyHeadGear2")->text() + "|"
                                                   + d.control<QLabel>("labHG2Equipped")->text();
                                        });
    // The Girl takes weapon 2. The probe reads the holders of both weapon 2 and weapon 5, so a
    // choice that also frees weapon 5 has to come back as part of the same single step of Undo.
    QTest::newRow("a holder") << Edit([](const DocumentFixture &d) {
        d.showPage("tsWeaponInfo");
        ChooseHolder(d, 2, Qt::Key_G);
    }) << Probe([](const DocumentFixture &d) {
        return QString("%1 %2").arg(d.window().document().party().weapons[2].holder)
            .arg(d.window().document().party().weapons[5].holder);
    });
    QTest::newRow("a weapon level") << Edit([](const DocumentFixture &d) { Enter(d.control<TrsEdit>("eLevWeapon2"), 8); })
                                    << text("eLevWeapon2");
    QTest::newRow("an ailment") << Edit([](const DocumentFixture &d) { Tick(d, "clbGirlStatus", "Poisoned", false); })
                                << Probe([](const DocumentFixture &d) {
                                       return QString::number(Ticked(d, "clbGirlStatus", "Poisoned"));
                                   });
    QTest::newRow("hit points") << Edit([](const DocumentFixture &d) { Enter(d.control<TrsEdit>("eBoyHP"), 100); })
                                << text("eBoyHP");
    QTest::newRow("the skill dialog") << Edit([](const DocumentFixture &d) {
        // The driver runs this lambda once the dialog is shown. home(false) puts the cursor at the
        // start without selecting anything, so "777" goes in front of the existing text. OK then
        // takes the dialog's values.
        DialogDriver<TdlgSkill> driver([](TdlgSkill &dialog) {
            auto *box = dialog.findChild<QLineEdit *>("eSkill2");
            box->setFocus();
            box->home(false);
            QTest::keyClicks(box, "777");
            QTest::mouseClick(dialog.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        d.showPage("tsBoyInfo");
        d.control<QPushButton>("btnBoyWSkill")->click();
        // An empty failure means the driver saw the dialog and ran the lambda.
        QVERIFY(driver.failure().isEmpty());
    }) << Probe([](const DocumentFixture &d) {
        // Reads the model rather than a widget, as level:progress of the Boy's second weapon
        // skill.
        const Skill &sword = d.window().document().party().character(Character::Boy).weaponSkills[1];
        return QString("%1:%2").arg(sword.level).arg(sword.progress);
    });
    QTest::newRow("the weapon repair") << Edit([](const DocumentFixture &d) {
        d.showPage("tsWeaponInfo");
        // Repairs the ring from the forge counters that Played() sets, so the probe is the second
        // weapon's level box.
        d.control<QPushButton>("btnWeaponFix")->click();
    }) << text("eLevWeapon2");
    QTest::newRow("goodies") << Edit([](const DocumentFixture &d) { d.trigger("mGoodiesApply"); })
                             << Probe([](const DocumentFixture &d) {
                                    // Goodies changes several values at once; all three of them
                                    // have to come back with a single undo.
                                    return d.text("eBoyHP") + " " + d.text("eGirlMP") + " "
                                           + QString::number(Ticked(d, "clbGirlStatus", "Poisoned"));
                                });
}

void TestUnsavedEdits::everyEditIsOneStepOfUndo()
{
    QFETCH(Edit, edit);
    QFETCH(Probe, probe);
    // What a save of the untouched state writes.
    const QString untouched = f->writeState("Untouched.ZST", Played());
    f->open(untouched);
    f->trigger("mFileSave");
    const QByteArray expected = DocumentFixture::readFile(untouched);
    // path is opened again, so the edits below are made on Game.ZST.
    f->open(path);
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
    const QString before = probe(*f);

    edit(*f);
    // Back in the window, after a dialog or a menu.
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
    const QString after = probe(*f);
    QVERIFY2(after != before, qPrintable(after));
    QVERIFY(f->window().document().isModified());
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.ZST*");

    // Ctrl+Z goes through the focused widget, the same route a user's key press takes.
    PressKeys(*f, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(probe(*f), before);
    QVERIFY(!f->window().document().isModified());
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.ZST");
    // Ctrl+Shift+Z redoes the edit; the menu undo that follows has to match the key's result.
    PressKeys(*f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(probe(*f), after);
    QVERIFY(f->window().document().isModified());
    f->trigger("mEditUndo");
    QCOMPARE(probe(*f), before);

    f->trigger("mFileSave");
    QCOMPARE(MessageBox::takeShown().size(), 0);
    // Saving after the undo writes exactly what the untouched save wrote, and asks nothing.
    QCOMPARE(FileDifference(path, expected), "same");

    // Saved with the edit, then taken back and made again: the party is what was saved.
    PressKeys(*f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Saving with the edit applied makes that point in the history the clean one.
    f->trigger("mFileSave");
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.ZST");
    PressKeys(*f, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.ZST*");
    PressKeys(*f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(probe(*f), after);
    // Redoing back to the saved point leaves the document unmodified: the flag follows the saved
    // position in the undo history, not merely whether any edit was made.
    QVERIFY(!f->window().document().isModified());
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.ZST");
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

// Ctrl+Z in a box takes back what was typed there first; once there is nothing left to take
// back in the box, the last whole edit.
void TestUnsavedEdits::undoInABoxTakesBackTypingFirst()
{
    // Candy is committed, going from 4 to 6. Gold is then typed but not committed.
    Enter(f->control<TrsEdit>("eCandy"), 6);
    auto *gold = f->control<TrsEdit>("eGold");
    gold->setFocus();
    gold->selectAll();
    QTest::keyClicks(gold, "99");
    QCOMPARE(gold->text(), "99");

    // The first Ctrl+Z undoes only the typing in the focused gold box and leaves candy untouched.
    PressKeys(*f, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(gold->text(), "123456");
    QCOMPARE(f->text("eCandy"), "6");
    // With nothing left to undo in the box, the next Ctrl+Z takes back the candy edit, and that
    // was the only edit.
    PressKeys(*f, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->text("eCandy"), "4");
    QVERIFY(!f->window().document().isModified());
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

QTEST_MAIN(TestUnsavedEdits)
#include "tst_unsaved_edits.moc"
