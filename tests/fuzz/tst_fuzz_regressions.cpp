// The fuzz target's check on every kind of file, cut at several places, and on the inputs
// kept in fixtures/: every one that ever made the fuzz target fail, and the smallest of a
// long run's corpus that reach its different paths.

#include "tools/StateFiles.h"
#include "StateRoundTrip.h"
#include "tools/StateBuilder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QStringList KeptInputs()
{
    return QDir(QStringLiteral(QUERNWICK_FUZZ_FIXTURES)).entryList(QDir::Files);
}

QString Check(const QByteArray &file)
{
    return CheckStateRoundTrip({reinterpret_cast<const std::uint8_t *>(file.constData()),
                                static_cast<std::size_t>(file.size())});
}

}  // namespace

class TestFuzzRegressions : public QObject {
    Q_OBJECT

private slots:
    void inputsAreKept();
    void everyFileHolds_data();
    void everyFileHolds();
};

// A missing or empty folder means the kept inputs were lost, not that none were found.
void TestFuzzRegressions::inputsAreKept()
{
    QVERIFY2(!KeptInputs().isEmpty(), QUERNWICK_FUZZ_FIXTURES " holds no inputs");
}

void TestFuzzRegressions::everyFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    const StateBuffer game = StateBuilder::demo();
    for (const StateFiles::Kind &kind : StateFiles::Kinds()) {
        for (const bool zeroFilled : {false, true}) {
            const QByteArray whole = kind.make(game, zeroFilled);
            for (const qsizetype length : {whole.size(), whole.size() - 1, whole.size() / 2, qsizetype{100},
                                           qsizetype{21}, qsizetype{8}, qsizetype{1}}) {
                QTest::addRow("%s%s, %lld bytes", qPrintable(kind.name), zeroFilled ? ", zero-filled" : "",
                              static_cast<long long>(length))
                    << whole.left(length);
            }
        }
    }
    const QDir fixtures(QStringLiteral(QUERNWICK_FUZZ_FIXTURES));
    for (const QString &name : KeptInputs()) {
        QFile file(fixtures.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        QTest::newRow(qPrintable("fixtures/" + name)) << file.readAll();
    }
}

void TestFuzzRegressions::everyFileHolds()
{
    QFETCH(QByteArray, file);
    QCOMPARE(Check(file), QString());
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
