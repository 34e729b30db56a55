// The same edit made in the window and by quernwick-edit changes the same bytes to the same
// values, beyond what the window's Save of the untouched state changes (the window writes every
// page's values in its own order; quernwick-edit only what changed).

#include "DocumentFixture.h"

#include "support/ColumnMenu.h"
#include "support/Dialogs.h"
#include "support/rsFlyover.h"
#include "tests/support/DialogQueue.h"
#include "tests/support/ProgramRun.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using WindowEdit = std::function<void(const DocumentFixture &)>;

// Where two files differ: each offset with the byte of the second.
QMap<qsizetype, char> Changes(const QByteArray &from, const QByteArray &to)
{
    QMap<qsizetype, char> changed;
    // Only the length the two arrays share is compared; bytes beyond the shorter one are never
    // reported.
    for (qsizetype i = 0; i < std::min(from.size(), to.size()); ++i)
        if (from[i] != to[i])
            changed.insert(i, to[i]);
    return changed;
}

QString Describe(const QMap<qsizetype, char> &changes)
{
    QStringList shown;
    for (auto change = changes.cbegin(); change != changes.cend(); ++change)
        shown << QString("%1=%2").arg(change.key() - WramFileOffset, 0, 16).arg(quint8(change.value()), 2, 16, QChar('0'));
    return shown.join(' ');
}

}  // namespace

class TestWindowAndEditAgree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sameEditSameBytes_data();
    void sameEditSameBytes();

private:
    std::unique_ptr<DocumentFixture> f;
};

void TestWindowAndEditAgree::init()
{
    // A fresh fixture for each row, so the three files written there do not collide between rows.
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
}

void TestWindowAndEditAgree::cleanup()
{
    f.reset();
    MessageBox::takeShown();
    VerifyDialogQueuesEmpty();
}

void TestWindowAndEditAgree::sameEditSameBytes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<WindowEdit>("edit");

    // The arguments go to quernwick-edit after the file path. The name is given in lower case on
    // the command line and typed in capitals in the window, and both must produce the same bytes.
    QTest::newRow("gold") << QStringList{"gold=4242"}
                          << WindowEdit([](const DocumentFixture &d) { Enter(d.control<TrsEdit>("eGold"), 4242); });
    QTest::newRow("a name") << QStringList{"girl.name=quern"} << WindowEdit([](const DocumentFixture &d) {
        EnterText(d.control<TrsEdit>("eGirlName"), "QUERN");
    });
    QTest::newRow("an item count") << QStringList{"barrel=7"}
                                   << WindowEdit([](const DocumentFixture &d) { Enter(d.control<TrsEdit>("eBarrels"), 7); });
    QTest::newRow("an item not held before") << QStringList{"unknown-item=3"} << WindowEdit([](const DocumentFixture &d) {
        Enter(d.control<TrsEdit>("eUnknownUtil"), 3);
    });
    QTest::newRow("an armour choice") << QStringList{"body.2=tiger-suit"} << WindowEdit([](const DocumentFixture &d) {
        auto *slot = d.control<TrsFlyOverButton>("flyBodyArmor2");
        emit slot->popup(slot);
        // Entry 11 of the second body slot's armour menu, the window's counterpart of tiger-suit.
        slot->popupMenu()->actions().at(11)->trigger();
    });
    QTest::newRow("a holder") << QStringList{"axe.holder=sprite"} << WindowEdit([](const DocumentFixture &d) {
        d.showPage("tsWeaponInfo");
        auto *picture = d.control<QWidget>("imgW3Equipped");
        auto *menu = d.window().findChild<QMenu *>("pWeapons");
        const QPoint at(8, 8);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
        QApplication::sendEvent(picture, &click);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_S);
        QTRY_VERIFY(!menu->isVisible());
    });
    QTest::newRow("an ailment") << QStringList{"girl.status=poisoned,confused"} << WindowEdit([](const DocumentFixture &d) {
        // The command line names the whole set of ailments, while the window ticks only Confused.
        d.control<QListWidget>("clbGirlStatus")->findItems("Confused", Qt::MatchExactly).front()->setCheckState(Qt::Checked);
    });
    QTest::newRow("hit points") << QStringList{"sprite.hp=17"}
                                << WindowEdit([](const DocumentFixture &d) { Enter(d.control<TrsEdit>("eSpriteHP"), 17); });
    QTest::newRow("goodies") << QStringList{"--goodies"}
                             << WindowEdit([](const DocumentFixture &d) { d.trigger("mGoodiesApply"); });
}

void TestWindowAndEditAgree::sameEditSameBytes()
{
    QFETCH(QStringList, arguments);
    QFETCH(WindowEdit, edit);
    const QByteArray original = BytesOf(StateBuilder::demo());

    const QString untouched = f->writeFile("Untouched.ZST", original);
    f->open(untouched);
    // The window's save of the untouched bytes is the baseline, so changes that come only from how
    // the window writes its pages do not count as part of the edit.
    f->trigger("mFileSave");
    const QByteArray savedUntouched = DocumentFixture::readFile(untouched);

    const QString edited = f->writeFile("Edited.ZST", original);
    f->open(edited);
    edit(*f);
    f->trigger("mFileSave");
    QCOMPARE(MessageBox::takeShown().size(), 0);
    const QMap<qsizetype, char> byWindow = Changes(savedUntouched, DocumentFixture::readFile(edited));
    // An edit that changed nothing would make the comparison below pass trivially.
    QVERIFY(!byWindow.isEmpty());

    const QString commandLine = f->writeFile("CommandLine.ZST", original);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME points at the fixture's backups folder, so anything the tool writes there
    // stays inside the fixture.
    environment.insert("XDG_DATA_HOME", f->backupsFolder());
    const ProgramRun run = RunProgram(QStringLiteral(QUERNWICK_EDIT), QStringList{commandLine} + arguments, environment);
    // Nothing on standard error and exit code 0: the tool must have accepted the arguments.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QMap<qsizetype, char> byEdit = Changes(original, DocumentFixture::readFile(commandLine));
    // quernwick-edit is measured against the original, since it writes only what changed. The
    // comparison is of Describe's text, so a failure prints both lists of offsets and bytes.
    QCOMPARE(Describe(byEdit), Describe(byWindow));
}

QTEST_MAIN(TestWindowAndEditAgree)
#include "tst_window_and_edit_agree.moc"
