// --retroarch with its address after a space: taken for the address only when the next word is
// a whole HOST:PORT that names no file, so that a file or an edit after a bare --retroarch is
// never read as an address.

#include "cli/RetroArchOption.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class TestRetroArchOption : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void join_data();
    void join();

private:
    QTemporaryDir folder_;
};

void TestRetroArchOption::initTestCase()
{
    // A file named as an address would be: the word is that file, not an address.
    QVERIFY(folder_.isValid());
    QVERIFY(QDir::setCurrent(folder_.path()));
    QFile file(QStringLiteral("box:55355"));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestRetroArchOption::join_data()
{
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<QStringList>("parsed");     // as the parser then gets them

    const QStringList bare{"--retroarch"};
    QTest::newRow("address after a space") << QStringList{"--retroarch", "192.168.1.20:55400"}
                                           << QStringList{"--retroarch=192.168.1.20:55400"};
    QTest::newRow("host name") << QStringList{"--json", "--retroarch", "retro-box.local:55355"}
                               << QStringList{"--json", "--retroarch=retro-box.local:55355"};
    QTest::newRow("IPv6 in brackets") << QStringList{"--retroarch", "[::1]:55355"} << QStringList{"--retroarch=[::1]:55355"};
    QTest::newRow("edits after the address") << QStringList{"--retroarch", "h:1", "gold=5"}
                                             << QStringList{"--retroarch=h:1", "gold=5"};
    // Its own mistake, which the address's parser then tells.
    QTest::newRow("port out of range") << QStringList{"--retroarch", "h:70000"} << QStringList{"--retroarch=h:70000"};

    QTest::newRow("option last") << bare << bare;
    QTest::newRow("an edit") << QStringList{"--retroarch", "gold=5"} << QStringList{"--retroarch", "gold=5"};
    QTest::newRow("an edit with a colon") << QStringList{"--retroarch", "girl.name=A:1"}
                                          << QStringList{"--retroarch", "girl.name=A:1"};
    QTest::newRow("a file") << QStringList{"--retroarch", "Game.zst"} << QStringList{"--retroarch", "Game.zst"};
    QTest::newRow("a host alone") << QStringList{"--retroarch", "localhost"} << QStringList{"--retroarch", "localhost"};
    QTest::newRow("a port alone") << QStringList{"--retroarch", ":55355"} << QStringList{"--retroarch", ":55355"};
    QTest::newRow("a port of letters") << QStringList{"--retroarch", "h:port"} << QStringList{"--retroarch", "h:port"};
    QTest::newRow("a file named as an address") << QStringList{"--retroarch", "box:55355"}
                                                << QStringList{"--retroarch", "box:55355"};
    QTest::newRow("after --") << QStringList{"--", "--retroarch", "h:1"} << QStringList{"--", "--retroarch", "h:1"};
    QTest::newRow("address given with =") << QStringList{"--retroarch=h:1", "x:2"} << QStringList{"--retroarch=h:1", "x:2"};
}

void TestRetroArchOption::join()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, parsed);

    std::vector<QByteArray> words{"quernwick-dump"};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = int(words.size());

    JoinRetroArchAddress(argc, argv.data());
    QCOMPARE(argc, int(parsed.size()) + 1);
    QCOMPARE(argv[std::size_t(argc)], nullptr);
    QCOMPARE(QString::fromLocal8Bit(argv[0]), QStringLiteral("quernwick-dump"));
    QStringList result;
    for (int i = 1; i < argc; ++i)
        result << QString::fromLocal8Bit(argv[std::size_t(i)]);
    QCOMPARE(result, parsed);
}

QTEST_GUILESS_MAIN(TestRetroArchOption)
#include "tst_retroarch_option.moc"
