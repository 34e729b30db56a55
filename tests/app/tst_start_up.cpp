// The program's start: the window shows before the pages not in front are built, and once it
// has painted they are there, the same as in a window built whole; a file named at start
// still opens on all pages; the program's icon follows.

#include "DocumentFixture.h"
#include "TestConfigHome.h"

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "support/Dialogs.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every named control of the window with where it is, its font, and what it says.
QStringList Controls(const TfmMain &window)
{
    QStringList controls;
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (control->objectName().isEmpty())
            continue;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(control))
            text = label->text();
        else if (const auto *box = qobject_cast<const QLineEdit *>(control))
            text = box->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            text = button->text();
        const QRect area = control->geometry();
        controls << QString("%1 %2,%3 %4x%5 %6 %7 %8")
                        .arg(control->objectName())
                        .arg(area.x())
                        .arg(area.y())
                        .arg(area.width())
                        .arg(area.height())
                        .arg(control->isEnabled())
                        .arg(control->font().toString(), text);
    }
    controls.sort();
    return controls;
}

// Looks without building: findControl would build the pages it searches.
bool Built(const TfmMain &window, const char *control)
{
    return window.findChild<QWidget *>(control) != nullptr;
}

void WaitForHiddenPages(const TfmMain &window)
{
    QTRY_VERIFY(Built(window, "eBoyName"));
}

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { VerifyDialogQueuesEmpty(); }
    void hiddenPagesFollowTheFirstPaint();
    void fileNamedAtStartFillsEveryPage();
    void pageShownBeforeItIsBuiltShowsItsControls_data();
    void pageShownBeforeItIsBuiltShowsItsControls();

private:
    // The demo save state as a file of the test's own.
    QString demoFile();

    QTemporaryDir settings;
    QTemporaryDir files;
};

void TestStartUp::init()
{
    MessageBox::setTestMode(true);
    QVERIFY(settings.isValid());
    QVERIFY(UseOwnSettingsStore(settings.path()));
    QApplication::setWindowIcon(QIcon());
}

QString TestStartUp::demoFile()
{
    const QString path = files.filePath("Start.ZST");
    const StateBuffer demo = StateBuilder::demo();
    if (!files.isValid() || !SaveStateFile(path, demo, demo.length()))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestStartUp::hiddenPagesFollowTheFirstPaint()
{
    TfmMain started;
    QVERIFY(Built(started, "eGold"));
    for (const char *hidden : {"gpHeadGear", "gpWeapons", "eBoyName", "eGirlName", "eSpriteName", "pWeapons"})
        QVERIFY2(!Built(started, hidden), hidden);
    StartMainWindow(started, QString());
    QVERIFY(QApplication::windowIcon().isNull());
    WaitForHiddenPages(started);
    QVERIFY(!QApplication::windowIcon().isNull());
    // Popups are windows of their own: they take the window's font only when given it.
    for (const QWidget *popup : started.findChildren<QWidget *>()) {
        if (popup->isWindow())
            QCOMPARE(popup->font(), started.font());
    }

    TfmMain whole;
    whole.BuildPages();
    whole.show();
    QVERIFY(QTest::qWaitForWindowExposed(&whole));
    QCOMPARE(Controls(started), Controls(whole));
}

void TestStartUp::fileNamedAtStartFillsEveryPage()
{
    const QString path = demoFile();

    TfmMain started;
    StartMainWindow(started, path);
    // Only the page in front is built and filled before the first paint.
    QCOMPARE(started.findChild<QLineEdit *>("eGold")->text(), "123456");
    QVERIFY(!Built(started, "eBoyName"));
    WaitForHiddenPages(started);
    QCOMPARE(ControlOf<QLineEdit>(started, "eBoyName")->text(), "RANDI");
    QCOMPARE(ShownTitle(started), "Quernwick - Start.ZST");

    TfmMain whole;
    whole.BuildPages();
    whole.show();
    whole.openFile(path);
    QVERIFY(QTest::qWaitForWindowExposed(&whole));
    QCOMPARE(Controls(started), Controls(whole));
}

void TestStartUp::pageShownBeforeItIsBuiltShowsItsControls_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    QTest::newRow("Equipment") << "tsArmor" << "flyHeadGear1";
    QTest::newRow("Weapons") << "tsWeaponInfo" << "eLevWeapon2";
    QTest::newRow("Girl") << "tsGirlInfo" << "eGirlName";
}

// The user can be quicker than the first paint: a page brought to the front before it is built
// is built there, on the screen, with every control showing and filled.
void TestStartUp::pageShownBeforeItIsBuiltShowsItsControls()
{
    QFETCH(QString, page);
    QFETCH(QString, control);
    const QString path = demoFile();

    TfmMain started;
    StartMainWindow(started, path);
    QVERIFY(!Built(started, qPrintable(control)));
    auto *pages = started.findChild<QTabWidget *>("PageControl1");
    pages->setCurrentWidget(started.findChild<QWidget *>(page));
    QVERIFY(Built(started, qPrintable(control)));
    QVERIFY(QTest::qWaitForWindowExposed(&started));
    QVERIFY(started.findChild<QWidget *>(control)->isVisible());
    QCOMPARE(started.findChild<QWidget *>(control)->isEnabled(), true);
}

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
