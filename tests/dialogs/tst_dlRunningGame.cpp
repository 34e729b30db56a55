// The Open Running Game dialog opens at a size that shows every word of its text, in the
// platform's font and in a larger one.

#include "dialogs/dlRunningGame.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

class TestDlgRunningGame : public QObject {
    Q_OBJECT

private slots:
    void everyLabelShowsAllItsText_data();
    void everyLabelShowsAllItsText();
};

void TestDlgRunningGame::everyLabelShowsAllItsText_data()
{
    QTest::addColumn<int>("pointSize");  // 0: the platform's own font
    QTest::newRow("platform font") << 0;
    QTest::newRow("large font") << 16;
}

void TestDlgRunningGame::everyLabelShowsAllItsText()
{
    QFETCH(int, pointSize);
    const QFont platform = QApplication::font();
    QFont font = platform;
    if (pointSize > 0)
        font.setPointSize(pointSize);
    QApplication::setFont(font);

    TdlgRunningGame dialog(RetroArchAddress{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 3);  // what to turn on, Host and Port
    for (const QLabel *label : labels) {
        const QString what = label->text().left(40) + QStringLiteral(": %1x%2").arg(label->width()).arg(label->height());
        QVERIFY2(label->isVisible(), qPrintable(what));
        QVERIFY2(label->sizeHint().width() <= label->width() && label->sizeHint().height() <= label->height(), qPrintable(what));
        if (label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(what));
    }
    QApplication::setFont(platform);
}

QTEST_MAIN(TestDlgRunningGame)
#include "tst_dlRunningGame.moc"
