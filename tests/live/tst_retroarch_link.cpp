// The link to a running RetroArch, against a fake of its network commands for what the real
// RetroArch cannot be made to show (tst_real_retroarch.cpp is the proof on the real one), and
// the check every datagram passes. After each test, every datagram the fake received is
// checked on its own terms: no white space at its end, at most 2047 bytes, nothing read or
// written past work RAM. The document on top of the link says which values the game put back.

#include "FakeRetroArch.h"
#include "ScatteredEdit.h"

#include "document/SaveStateDocument.h"
#include "game/FieldAccess.h"
#include "live/RetroArchAnswers.h"
#include "live/RetroArchLink.h"
#include "tools/StateBuilder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

using Kind = LiveOutcome::Kind;
using Fault = FakeRetroArch::Fault;
using Trouble = FakeRetroArch::Trouble;

Q_DECLARE_METATYPE(LiveOutcome::Kind)
Q_DECLARE_METATYPE(QList<FakeRetroArch::Trouble>)

// Where a test's troubles start.
enum class Step { Open, Read, Write };
Q_DECLARE_METATYPE(Step)

namespace {

// 0x20000 bytes is 131072, the two 64 KiB banks that the bus addresses 7E:0000 to 7F:FFFF. Reach
// and cleanup hold every read and write to this span, and putDemoPartyInPlay copies exactly this
// many bytes.
constexpr int WramSize = 0x20000;

// Short waits: the fake answers at once.
constexpr RetroArchTiming FakeTiming{100, 3};

// The first and one past the last work-RAM offset a read or write datagram reaches; none for
// other commands.
std::optional<std::pair<qint64, qint64>> Reach(const QByteArray &datagram)
{
    // The words are split on single spaces. For example, "READ_CORE_RAM 10 4" gives three words:
    // the command, the hex address and the decimal count.
    const QList<QByteArray> words = datagram.split(' ');
    // VERSION, GET_STATUS and PAUSE_TOGGLE lack "_CORE_", so they have no reach. A write with an
    // address but no bytes has only two words, so it gets no reach either.
    if (words.size() < 3 || !words[0].contains("_CORE_"))
        return std::nullopt;
    // The address is always hex. If it is not hex, toLongLong gives 0, so a bad address is checked
    // as offset 0.
    qint64 first = words[1].toLongLong(nullptr, 16);
    // The *_MEMORY commands name bus addresses, and subtracting bank 7E's base turns them into
    // work-RAM offsets. For example, 7e0010 becomes 0x10 and 7ffffe becomes 0x1FFFE.
    if (words[0].endsWith("_MEMORY"))
        first -= 0x7E0000;
    // A read's third word is its decimal byte count. A write carries one word per byte after the
    // address. For example, "WRITE_CORE_MEMORY 7ee010 11 22 33" counts 3, which gives the span
    // 0xE010 to 0xE013.
    const qint64 count = words[0].startsWith("READ") ? words[2].toLongLong() : words.size() - 2;
    // The pair is half-open: "READ_CORE_RAM 1c000 16384" reaches from 0x1C000 up to 0x20000, which
    // is the end of work RAM and still inside it.
    return std::pair{first, first + count};
}

}  // namespace

// Each test drives a RetroArchLink, or a SaveStateDocument on top of one, against a fresh
// FakeRetroArch on loopback. Rows add troubles to the fake, and the tests compare what the link
// returned, what the fake received and what the fake's work RAM now holds.
class TestRetroArchLink : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before every test function and again before each data row. Because of that,
    // every row starts with a new fake that has no troubles, no kept bytes and an empty received
    // list.
    void init();
    // cleanup runs after each function or row, so the datagram checks below cover every test,
    // including ones that failed part-way.
    void cleanup();

    // Each *_data slot fills a table, and QTest runs the slot of the same name once per row, with
    // QFETCH reading the columns.
    void address_data();
    void address();
    void statusAnswer_data();
    void statusAnswer();
    void hexBytesAnswer_data();
    void hexBytesAnswer();
    void guard_data();
    void guard();

    void open_data();
    void open();
    void openReadsTheRangesToo_data();
    void openReadsTheRangesToo();
    void nothingAnswersWithinItsTime();
    void messagesNameTheCommand_data();
    void messagesNameTheCommand();
    void read_data();
    void read();
    void write_data();
    void write();
    void writesOnlyChangedBytesInRuns();
    void otherGameIsNeitherReadNorWritten_data();
    void otherGameIsNeitherReadNorWritten();
    void workRamOfAnotherSizeIsRefused();
    void documentNamesWhatTheGameKeptBack();
    void runningGameIsSavedIntoItselfOnly();
    void documentSaysWhatWentInWhenTheLinkFails_data();
    void documentSaysWhatWentInWhenTheLinkFails();

private:
    // Each call makes an independent link to the current fake's port with the short FakeTiming.
    // Nothing opened in one test is seen by another.
    std::unique_ptr<RetroArchLink> link() const
    {
        return std::make_unique<RetroArchLink>(RetroArchAddress{QStringLiteral("127.0.0.1"), fake_->port()}, FakeTiming);
    }

    // The fake's game holds the demo party in all of its work RAM.
    bool putDemoPartyInPlay() const
    {
        // The link must be opened and must have read the fake's current work RAM first, because
        // writeWorkRam takes that as its `before` to compare against.
        const auto link = this->link();
        QByteArray before;
        if (!link->open().ok() || !link->readWorkRam(before).ok())
            return false;
        QByteArray inPlay = before;
        const StateBuffer demo = StateBuilder::demo();
        // ReadByteAt fills all 131072 offsets from the demo state, so the fake ends up holding the
        // demo party wherever the game's fields are read.
        for (int address = 0; address < WramSize; ++address)
            inPlay[address] = static_cast<char>(ReadByteAt(demo, address));
        // Only a Done outcome counts as in play. Tests that use this start with QVERIFY on it, so
        // any failed open, read or write stops them early.
        return link->writeWorkRam(before, inPlay).ok();
    }

    // Replaced in init and destroyed in cleanup, so it only lives for one test function or row.
    std::unique_ptr<FakeRetroArch> fake_;
};

void TestRetroArchLink::init()
{
    fake_ = std::make_unique<FakeRetroArch>();
}

void TestRetroArchLink::cleanup()
{
    // The received list is copied before the reset, because fake_ is null afterwards.
    const QList<QByteArray> received = fake_->received();
    // The fake is destroyed before any check. A failing QVERIFY returns from cleanup, so this
    // order means a failure cannot skip the fake's destruction.
    fake_.reset();
    for (const QByteArray &datagram : received) {
        // An empty datagram is read as ending in a space, so it fails the same check as trailing
        // white space.
        const char last = datagram.isEmpty() ? ' ' : datagram.back();
        // Only the first 60 bytes go into the failure message, because a write can be over 1500
        // characters long.
        QVERIFY2(last != ' ' && last != '\t' && last != '\r' && last != '\n', datagram.left(60).constData());
        // The guard's table treats 2048 bytes as longer than RetroArch reads, so 2047 is the
        // largest datagram allowed.
        QVERIFY2(datagram.size() <= 2047, datagram.left(60).constData());
        // The second > first test also catches a read of count 0. For example, "READ_CORE_RAM
        // 1fffc 8" reaches 0x20004 and fails the upper bound.
        if (const auto reach = Reach(datagram))
            QVERIFY2(reach->first >= 0 && reach->second <= WramSize && reach->second > reach->first, datagram.left(60).constData());
    }
}

// An empty host in a row means the text must be refused. Its port column is then unused.
void TestRetroArchLink::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");  // empty: refused
    QTest::addColumn<int>("port");

    QTest::newRow("empty: the default") << "" << "127.0.0.1" << 55355;
    QTest::newRow("host and port") << "192.168.1.20:55400" << "192.168.1.20" << 55400;
    QTest::newRow("host name") << "retro-box.local" << "retro-box.local" << 55355;
    QTest::newRow("port alone") << ":55401" << "127.0.0.1" << 55401;
    QTest::newRow("IPv6 in brackets with port") << "[::1]:55402" << "::1" << 55402;
    QTest::newRow("IPv6 in brackets") << "[fe80::1]" << "fe80::1" << 55355;
    // A bare IPv6 host has no port, because more than one colon without brackets is taken as a
    // whole address.
    QTest::newRow("bare IPv6") << "::1" << "::1" << 55355;
    QTest::newRow("highest port") << "h:65535" << "h" << 65535;
    // The rows below must all be refused: empty or out-of-range ports (1 to 65535 only), signed or
    // non-numeric ports, and bad characters or brackets.
    QTest::newRow("colon without port") << "host:" << "" << 0;
    QTest::newRow("colon alone") << ":" << "" << 0;
    QTest::newRow("port 0") << "host:0" << "" << 0;
    QTest::newRow("port too high") << "host:65536" << "" << 0;
    QTest::newRow("port with sign") << "host:+80" << "" << 0;
    QTest::newRow("port not a number") << "host:port" << "" << 0;
    QTest::newRow("space in host") << "my host:80" << "" << 0;
    QTest::newRow("slash in host") << "host/x:80" << "" << 0;
    QTest::newRow("no closing bracket") << "[::1:80" << "" << 0;
    // Brackets are accepted around IPv6 addresses only, so a bracketed IPv4 address is refused.
    QTest::newRow("IPv4 in brackets") << "[127.0.0.1]:80" << "" << 0;
    QTest::newRow("text after brackets") << "[::1]x" << "" << 0;
    // Two colons with non-hex text is neither host:port nor an IPv6 address.
    QTest::newRow("two colons, no IPv6") << "a:b:c" << "" << 0;
}

void TestRetroArchLink::address()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString error;
    const std::optional<RetroArchAddress> address = ParseRetroArchAddress(text, &error);
    // A refusal must come with a reason in `error`, not just an empty optional.
    if (host.isEmpty()) {
        QVERIFY(!address);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(address, qPrintable(error));
    QCOMPARE(address->host, host);
    QCOMPARE(address->port, port);
    // What toString() gives parses back to the same.
    const std::optional<RetroArchAddress> again = ParseRetroArchAddress(address->toString());
    QVERIFY(again);
    QCOMPARE(again->host, host);
    QCOMPARE(again->port, port);
}

// GET_STATUS's answer, as RetroArch writes it and as it must not be taken.
void TestRetroArchLink::statusAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("contentless");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("crc32");

    // The trailing newline RetroArch sends is not part of the CRC32. The name is whatever lies
    // between the system and the CRC32.
    QTest::newRow("playing") << QByteArray("GET_STATUS PLAYING super_nes,game,crc32=b248ebbe\n") << true << false << true << "game"
                             << "b248ebbe";
    // Commas inside a content name stay part of the name, so the name cannot simply be cut at the
    // first comma.
    QTest::newRow("paused, a name with commas") << QByteArray("GET_STATUS PAUSED super_nes,Secret of Mana, The (USA),crc32=D0176B24")
                                                << true << false << false << "Secret of Mana, The (USA)" << "D0176B24";
    // Only the last ",crc32=" ends the name. For example, "a,crc32=1,crc32=2" gives the name
    // "a,crc32=1" and the CRC32 "2".
    QTest::newRow("the last crc32 counts") << QByteArray("GET_STATUS PLAYING super_nes,a,crc32=1,crc32=2") << true << false << true
                                           << "a,crc32=1" << "2";
    // CONTENTLESS is read but flagged, and it leaves the system, name and CRC32 empty. The link's
    // open turns this into NoGame.
    QTest::newRow("no game") << QByteArray("GET_STATUS CONTENTLESS\n") << true << true << false << "" << "";
    // Each row below must give no status at all: no CRC32, a non-hex CRC32, an unknown state word,
    // or a cut-off state.
    QTest::newRow("no CRC32") << QByteArray("GET_STATUS PLAYING super_nes,game") << false << false << false << "" << "";
    QTest::newRow("CRC32 not hex") << QByteArray("GET_STATUS PLAYING super_nes,game,crc32=b248ebbg") << false << false << false << ""
                                   << "";
    QTest::newRow("another state") << QByteArray("GET_STATUS RUNNING super_nes,game,crc32=1") << false << false << false << "" << "";
    QTest::newRow("cut short") << QByteArray("GET_STATUS PLAY") << false << false << false << "" << "";
}

// The `read` column says whether the answer is taken at all. The other columns are only checked
// when it is.
void TestRetroArchLink::statusAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, read);
    QFETCH(bool, contentless);
    QFETCH(bool, playing);
    QFETCH(QString, name);
    QFETCH(QString, crc32);
    const std::optional<StatusAnswer> status = ReadStatusAnswer(answer);
    QCOMPARE(status.has_value(), read);
    if (!status)
        return;
    QCOMPARE(status->contentless, contentless);
    QCOMPARE(status->game.playing, playing);
    // A contentless answer has no system, and every other row that is taken names super_nes.
    QCOMPARE(status->game.system, contentless ? QString() : QStringLiteral("super_nes"));
    QCOMPARE(status->game.contentName, name);
    QCOMPARE(status->game.crc32, crc32);
}

// A read's bytes, after the echo: exactly as many as asked for, two hex digits each, one space
// between.
void TestRetroArchLink::hexBytesAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("taken");
    // Mixed-case hex digits are taken.
    QTest::newRow("three") << QByteArray("0A 1b FF") << 3 << true;
    QTest::newRow("one") << QByteArray("00") << 1 << true;
    // The count must match exactly in both directions. One byte short or one byte long is refused,
    // because taking it would shift later bytes.
    QTest::newRow("one short") << QByteArray("0A 1B") << 3 << false;
    QTest::newRow("one long") << QByteArray("0A 1B FF 5A") << 3 << false;
    QTest::newRow("a space after") << QByteArray("0A 1B FF ") << 3 << false;
    QTest::newRow("no space between") << QByteArray("0A1B FF") << 3 << false;
    QTest::newRow("not hex") << QByteArray("0A 1G FF") << 3 << false;
    // A count of zero is never taken, even for an empty body.
    QTest::newRow("none asked") << QByteArray() << 0 << false;
}

void TestRetroArchLink::hexBytesAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(bool, taken);
    QCOMPARE(IsHexBytes(body, count), taken);
}

void TestRetroArchLink::guard_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("why");  // a word of the reason; empty: may be sent

    // This renders 512 bytes as "5A 5A ... 5A" in 1535 characters. toHex(' ') gives lower case and
    // toUpper turns it to upper case. With the 21-character command and address, the datagram is
    // 1556 bytes, under 2047.
    const QByteArray pairs512 = QByteArray(512, '\x5A').toHex(' ').toUpper();
    QTest::newRow("VERSION") << QByteArray("VERSION") << "";
    QTest::newRow("GET_STATUS") << QByteArray("GET_STATUS") << "";
    QTest::newRow("PAUSE_TOGGLE") << QByteArray("PAUSE_TOGGLE") << "";
    // 16384 is the largest read count allowed, and 16385 is refused below.
    QTest::newRow("read first piece") << QByteArray("READ_CORE_RAM 0 16384") << "";
    // 0x1C000 + 16384 = 0x20000, so this read ends exactly at the end of work RAM.
    QTest::newRow("read last piece") << QByteArray("READ_CORE_RAM 1c000 16384") << "";
    QTest::newRow("read last byte") << QByteArray("READ_CORE_RAM 1ffff 1") << "";
    QTest::newRow("read bus 7E") << QByteArray("READ_CORE_MEMORY 7e0000 16384") << "";
    // 7fffff is bus bank 7F's last byte, which is work-RAM offset 0x1FFFF.
    QTest::newRow("read bus last byte") << QByteArray("READ_CORE_MEMORY 7fffff 1") << "";
    // 0x1FE00 + 512 = 0x20000, so this is the largest write, and it ends on the last byte.
    QTest::newRow("write 512 bytes at the end") << "WRITE_CORE_RAM 1fe00 " + pairs512 << "";
    QTest::newRow("write bus") << QByteArray("WRITE_CORE_MEMORY 7ee010 11 22 33") << "";

    // A trailing space is refused as white space, while tab, CR and LF fail the printable-ASCII
    // check instead.
    QTest::newRow("write ending in a space") << QByteArray("WRITE_CORE_RAM 5000 42 ") << "white space";
    QTest::newRow("write ending in a tab") << QByteArray("WRITE_CORE_RAM 5000 42\t") << "printable ASCII";
    QTest::newRow("write ending in CR") << QByteArray("WRITE_CORE_MEMORY 7e2ff0 99\r") << "printable ASCII";
    QTest::newRow("write ending in LF") << QByteArray("WRITE_CORE_RAM 5000 42\n") << "printable ASCII";
    // An embedded newline would carry a second command. SAVE_STATE is one that is refused by name
    // further down.
    QTest::newRow("two commands in one") << QByteArray("VERSION\nSAVE_STATE") << "printable ASCII";
    QTest::newRow("double space") << QByteArray("READ_CORE_RAM 0  1") << "single spaces";
    QTest::newRow("leading space") << QByteArray(" VERSION") << "single spaces";
    QTest::newRow("empty") << QByteArray() << "empty";
    // 2048 bytes is one more than RetroArch reads.
    QTest::newRow("longer than RetroArch reads") << QByteArray(2048, 'A') << "2047";
    // 0x1FFFC + 8 = 0x20004, which runs four bytes past the end.
    QTest::newRow("read past work RAM") << QByteArray("READ_CORE_RAM 1fffc 8") << "past work RAM";
    QTest::newRow("read starting past work RAM") << QByteArray("READ_CORE_RAM 20000 1") << "past work RAM";
    // The read count must be a single decimal word from 1 to 16384.
    QTest::newRow("read more than a datagram holds") << QByteArray("READ_CORE_RAM 0 16385") << "count";
    QTest::newRow("read of nothing") << QByteArray("READ_CORE_RAM 0 0") << "count";
    QTest::newRow("read count in hex") << QByteArray("READ_CORE_RAM 0 1a") << "count";
    QTest::newRow("read with extra word") << QByteArray("READ_CORE_RAM 0 1 2") << "count";
    QTest::newRow("write past work RAM") << QByteArray("WRITE_CORE_RAM 1ffff 01 02") << "past work RAM";
    // 513 bytes take 1555 characters, which is still under 2047, so this is refused for its byte
    // count, not its length.
    QTest::newRow("write 513 bytes") << "WRITE_CORE_RAM 0 " + pairs512 + " 00" << "513";
    // Bus writes must land in banks 7E and 7F. Anything below 7E0000 or above 7FFFFF is outside
    // work RAM.
    QTest::newRow("write below bank 7E") << QByteArray("WRITE_CORE_MEMORY 7dffff 11") << "past work RAM";
    QTest::newRow("write above bank 7F") << QByteArray("WRITE_CORE_MEMORY 800000 11") << "past work RAM";
    QTest::newRow("write a ROM address") << QByteArray("WRITE_CORE_MEMORY c00000 11") << "past work RAM";
    QTest::newRow("write one hex digit") << QByteArray("WRITE_CORE_RAM 0 1") << "two hex digits";
    QTest::newRow("write three hex digits") << QByteArray("WRITE_CORE_RAM 0 123") << "two hex digits";
    QTest::newRow("write of nothing") << QByteArray("WRITE_CORE_RAM 0") << "needs";
    // Addresses are bare hex of bounded length, with no "0x" or "$" prefix. Ten digits is too
    // many.
    QTest::newRow("address with 0x") << QByteArray("READ_CORE_RAM 0x10 1") << "hex";
    QTest::newRow("address with $") << QByteArray("READ_CORE_RAM $10 1") << "hex";
    QTest::newRow("address too long") << QByteArray("READ_CORE_RAM 0000000010 1") << "hex";
    QTest::newRow("VERSION with more") << QByteArray("VERSION 1") << "nothing after";
    // Command names are matched case-sensitively.
    QTest::newRow("lower case") << QByteArray("read_core_ram 0 1") << "not a command";
    // State, quit and reset commands are refused by name, however well formed.
    QTest::newRow("SAVE_STATE") << QByteArray("SAVE_STATE") << "not a command";
    QTest::newRow("LOAD_STATE") << QByteArray("LOAD_STATE") << "not a command";
    QTest::newRow("QUIT") << QByteArray("QUIT") << "not a command";
    QTest::newRow("RESET") << QByteArray("RESET") << "not a command";
}

void TestRetroArchLink::guard()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, why);
    const QString reason = UnsafeDatagramReason(datagram);
    // An empty `why` means the datagram must pass. Otherwise the reason must contain that word.
    if (why.isEmpty())
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    else
        QVERIFY2(reason.contains(why), qPrintable(reason));
}

void TestRetroArchLink::open_data()
{
    // Empty content makes the fake report CONTENTLESS.
    QTest::addColumn<QByteArray>("content");  // empty: no game
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("achievements");
    // Rows turn off achievements (no READ_CORE_RAM) and the memory map (no READ_CORE_MEMORY) to
    // steer which access the link picks.
    QTest::addColumn<bool>("memoryMap");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QList<Trouble>>("troubles");
    QTest::addColumn<LiveOutcome::Kind>("kind");
    QTest::addColumn<QString>("name");  // the content name found
    QTest::addColumn<bool>("coreMemory");

    const QByteArray game = "super_nes,game,crc32=b248ebbe";
    const QByteArray v = "1.14.0\n";
    const QList<Trouble> none;
    // The last column says whether the link fell back to READ_CORE_MEMORY instead of
    // READ_CORE_RAM.
    QTest::newRow("playing") << game << false << true << true << v << none << Kind::Done << "game" << false;
    QTest::newRow("paused") << game << true << true << true << v << none << Kind::Done << "game" << false;
    QTest::newRow("name with commas and spaces") << QByteArray("super_nes,Secret of Mana, The (USA),crc32=d0176b24") << false << true
                                                 << true << v << none << Kind::Done << "Secret of Mana, The (USA)" << false;
    // Without achievements, open still succeeds, reading through the bus with READ_CORE_MEMORY.
    QTest::newRow("no achievements: READ_CORE_MEMORY") << game << false << false << true << v << none << Kind::Done << "game" << true;
    // An answer lost once is asked again within FakeTiming's tries, so open still succeeds.
    QTest::newRow("first VERSION lost") << game << false << true << true << v
                                        << QList<Trouble>{{"VERSION", Fault::Lost, 1}} << Kind::Done << "game" << false;
    QTest::newRow("first status lost") << game << false << true << true << v
                                       << QList<Trouble>{{"GET_STATUS", Fault::Lost, 1}} << Kind::Done << "game" << false;
    QTest::newRow("no game") << QByteArray() << false << true << true << v << none << Kind::NoGame << "" << false;
    QTest::newRow("another console") << QByteArray("sega_genesis,sonic,crc32=1") << false << true << true << v << none
                                     << Kind::NotSnes << "" << false;
    // With neither READ_CORE_RAM nor READ_CORE_MEMORY usable, the game is not understood.
    QTest::newRow("no work RAM readable") << game << false << false << false << v << none << Kind::NotUnderstood << "" << false;
    QTest::newRow("not RetroArch") << game << false << true << true << QByteArray("hello\n") << none << Kind::NotUnderstood << "" << false;
    QTest::newRow("status garbled") << game << false << true << true << v << QList<Trouble>{{"GET_STATUS", Fault::BadHex, -1}}
                                    << Kind::NotUnderstood << "" << false;
    // The same silence on GET_STATUS is a lost connection from 1.14.0 but not understood from
    // 1.13.9, which is before 1.14.
    QTest::newRow("status never answered") << game << false << true << true << v << QList<Trouble>{{"GET_STATUS", Fault::Lost, -1}}
                                           << Kind::LostConnection << "" << false;
    QTest::newRow("status never answered by 1.13") << game << false << true << true << QByteArray("1.13.9\n")
                                                   << QList<Trouble>{{"GET_STATUS", Fault::Lost, -1}} << Kind::NotUnderstood << ""
                                                   << false;
}

void TestRetroArchLink::open()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, paused);
    QFETCH(bool, achievements);
    QFETCH(bool, memoryMap);
    QFETCH(QByteArray, version);
    QFETCH(QList<Trouble>, troubles);
    QFETCH(LiveOutcome::Kind, kind);
    QFETCH(QString, name);
    QFETCH(bool, coreMemory);

    // The fake is set up before the link exists, so open sees this state from its first datagram.
    fake_->setContent(content);
    fake_->setPaused(paused);
    fake_->setAchievements(achievements);
    fake_->setMemoryMap(memoryMap);
    fake_->setVersionAnswer(version);
    for (const Trouble &trouble : troubles)
        fake_->addTrouble(trouble);

    const auto link = this->link();
    const LiveOutcome outcome = link->open();
    QCOMPARE(outcome.kind, kind);
    // isOpen is true only for a Done outcome. Every other kind leaves the link closed and must
    // carry a message.
    QCOMPARE(link->isOpen(), kind == Kind::Done);
    if (kind != Kind::Done) {
        QVERIFY(!outcome.message.isEmpty());
        return;
    }
    QCOMPARE(link->game().version, QStringLiteral("1.14.0"));
    QCOMPARE(link->game().system, QStringLiteral("super_nes"));
    QCOMPARE(link->game().contentName, name);
    QCOMPARE(link->game().playing, !paused);
    // CoreRam is expected whenever achievements are on. CoreMemory is expected only in the row
    // without them.
    QCOMPARE(link->memoryAccess(), coreMemory ? MemoryAccess::CoreMemory : MemoryAccess::CoreRam);
}

// Opening with ranges reads them too: beside the opening questions when READ_CORE_RAM reads,
// after them with READ_CORE_MEMORY when it does not.
void TestRetroArchLink::openReadsTheRangesToo_data()
{
    QTest::addColumn<bool>("achievements");
    QTest::addColumn<QList<QByteArray>>("sent");
    // The range reads go out with VERSION and GET_STATUS behind the one-byte probe at 0. Addresses
    // are hex and counts decimal, so 0x1FFFE is sent as "1fffe 2".
    QTest::newRow("READ_CORE_RAM, in one go")
        << true << QList<QByteArray>{"VERSION", "GET_STATUS", "READ_CORE_RAM 0 1", "READ_CORE_RAM 10 4", "READ_CORE_RAM 1fffe 2"};
    // The READ_CORE_RAM probe and range reads still go out first. Then the link probes 7e0000,
    // asks GET_STATUS again, and reads the ranges at their bus addresses 7E0010 and 7FFFFE.
    QTest::newRow("READ_CORE_MEMORY, after")
        << false << QList<QByteArray>{"VERSION", "GET_STATUS", "READ_CORE_RAM 0 1", "READ_CORE_RAM 10 4", "READ_CORE_RAM 1fffe 2",
                                      "READ_CORE_MEMORY 7e0000 1", "GET_STATUS", "READ_CORE_MEMORY 7e0010 4", "READ_CORE_MEMORY 7ffffe 2"};
}

void TestRetroArchLink::openReadsTheRangesToo()
{
    QFETCH(bool, achievements);
    QFETCH(QList<QByteArray>, sent);
    fake_->setAchievements(achievements);
    const auto link = this->link();
    // 0x55 marks every byte open must not touch, so a read outside the ranges shows up.
    QByteArray workRam(WramSize, char(0x55));
    QVERIFY(link->open({{0x10, 4}, {0x1FFFE, 2}}, &workRam).ok());
    // The fake's byte at i is i & 0xFF; the bytes outside the ranges stay as they were.
    QByteArray expected(WramSize, char(0x55));
    // The fake's byte at i is i & 0xFF, so 0x10 to 0x13 read back as 10 11 12 13, and 0x1FFFE to
    // 0x1FFFF as fe ff.
    expected.replace(0x10, 4, QByteArray::fromHex("10111213"));
    expected.replace(0x1FFFE, 2, QByteArray::fromHex("feff"));
    QCOMPARE(workRam, expected);
    // This compares the exact datagrams in their exact order, not just their results.
    QCOMPARE(fake_->received(), sent);
    // {0x1FFFF, 2} reaches 0x20001, so it is refused as BadRequest before anything is sent. The
    // received count is unchanged and the earlier open stays in force.
    QCOMPARE(link->open({{0x1FFFF, 2}}, &workRam).kind, Kind::BadRequest);
    QVERIFY(link->isOpen());
    QCOMPARE(fake_->received().size(), sent.size());
}

void TestRetroArchLink::nothingAnswersWithinItsTime()
{
    // An empty command prefix matches every datagram, and -1 means always, so the fake answers
    // nothing.
    fake_->addTrouble({"", Fault::Lost, -1});
    const auto link = this->link();
    QElapsedTimer clock;
    clock.start();
    const LiveOutcome outcome = link->open();
    QCOMPARE(outcome.kind, Kind::NoAnswer);
    // With 100 ms per answer and 3 tries the bound is 800 ms. This shows the three questions wait
    // at the same time, not one after another.
    QVERIFY2(clock.elapsed() < 3 * FakeTiming.answerMs + 500, qPrintable(QString::number(clock.elapsed())));
    // The three opening questions, each asked again after each time-out.
    QList<QByteArray> sent = fake_->received();
    // The retries of the three questions can interleave, so they are compared sorted. "GET_STATUS"
    // sorts before "READ_CORE_RAM 0 1", which sorts before "VERSION".
    std::sort(sent.begin(), sent.end());
    QCOMPARE(sent, QList<QByteArray>(FakeTiming.tries, "GET_STATUS") + QList<QByteArray>(FakeTiming.tries, "READ_CORE_RAM 0 1")
                       + QList<QByteArray>(FakeTiming.tries, "VERSION"));
    // The message names the address that was tried and the RetroArch setting that turns network
    // commands on.
    QVERIFY2(outcome.message.contains(QStringLiteral("127.0.0.1:%1").arg(fake_->port())), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(u"network_cmd_enable"), qPrintable(outcome.message));
}

// Each message names the command that went wrong. A RetroArch that answered VERSION and then
// not GET_STATUS most likely crashed on it (1.20 and later do without the core's info file):
// "too old" is only for a version before 1.14.
void TestRetroArchLink::messagesNameTheCommand_data()
{
    QTest::addColumn<QByteArray>("version");
    // readOnly also turns off achievements in the test, so writes go through WRITE_CORE_MEMORY,
    // which the fake then refuses.
    QTest::addColumn<bool>("readOnly");  // without achievements: WRITE_CORE_MEMORY refused
    // These are offsets the fake puts back after they are written, as a game that recomputes them
    // would.
    QTest::addColumn<QSet<int>>("kept");
    // Troubles are added only after open and a first read for the Read and Write steps, so they
    // hit the step under test alone.
    QTest::addColumn<QList<Trouble>>("troubles");  // from the step on
    QTest::addColumn<Step>("step");
    QTest::addColumn<LiveOutcome::Kind>("kind");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");

    const QByteArray v = "1.14.0\n";
    const QSet<int> none;
    // These phrases mark a RetroArch that answered VERSION and then fell silent on GET_STATUS,
    // from 1.14 onward.
    const QStringList crash{"most likely stopped", "1.20 and later crash on GET_STATUS", R"(Online Updater > "Update Core Info Files")"};
    // "0.3 seconds" is FakeTiming's 100 ms answer time over its 3 tries.
    QTest::newRow("nothing answered") << v << false << none << QList<Trouble>{{"", Fault::Lost, -1}} << Step::Open << Kind::NoAnswer
                                        << QStringList{"Nothing came back to VERSION from 127.0.0.1:", "within 0.3 seconds", "Network Commands"}
                                        << QStringList{"too old"};
    QTest::newRow("VERSION garbled") << QByteArray("hello\n") << false << none << QList<Trouble>{} << Step::Open << Kind::NotUnderstood
                                     << QStringList{R"(answered VERSION with "hello")"} << QStringList{"too old"};
    QTest::newRow("GET_STATUS unanswered by 1.14.0") << v << false << none << QList<Trouble>{{"GET_STATUS", Fault::Lost, -1}} << Step::Open
                                                     << Kind::LostConnection
                                                     << QStringList{"RetroArch 1.14.0 at 127.0.0.1:", "answered VERSION, but nothing came "
                                                                    "back to GET_STATUS within 0.3 seconds"} + crash
                                                     << QStringList{"too old"};
    QTest::newRow("GET_STATUS unanswered by 1.20.0") << QByteArray("1.20.0\n") << false << none
                                                     << QList<Trouble>{{"GET_STATUS", Fault::Lost, -1}} << Step::Open << Kind::LostConnection
                                                     << QStringList{"RetroArch 1.20.0 at"} + crash << QStringList{"too old"};
    QTest::newRow("GET_STATUS unanswered by 1.13.9") << QByteArray("1.13.9\n") << false << none
                                                     << QList<Trouble>{{"GET_STATUS", Fault::Lost, -1}} << Step::Open << Kind::NotUnderstood
                                                     << QStringList{"RetroArch 1.13.9 at", "nothing came back to GET_STATUS", "too old",
                                                                    "1.14 or later"}
                                                     << QStringList{"Core Info"};
    QTest::newRow("GET_STATUS garbled") << v << false << none << QList<Trouble>{{"GET_STATUS", Fault::BadHex, -1}} << Step::Open
                                        << Kind::NotUnderstood << QStringList{"answered GET_STATUS with"} << QStringList{"too old"};
    // VERSION was answered here, so the message speaks of RetroArch having stopped answering, not
    // of it perhaps not running.
    QTest::newRow("READ_CORE_RAM unanswered at open") << v << false << none << QList<Trouble>{{"READ_CORE_RAM", Fault::Lost, -1}}
                                                      << Step::Open << Kind::LostConnection
                                                      << QStringList{"stopped answering: nothing came back to READ_CORE_RAM within"}
                                                      << QStringList{"Is RetroArch running", "too old"};
    QTest::newRow("GET_STATUS unanswered later") << v << false << none << QList<Trouble>{{"GET_STATUS", Fault::Lost, -1}} << Step::Read
                                                 << Kind::LostConnection
                                                 << QStringList{"stopped answering: nothing came back to GET_STATUS within"}
                                                 << QStringList{"too old"};
    QTest::newRow("READ_CORE_RAM one byte short") << v << false << none << QList<Trouble>{{"READ_CORE_RAM 0 ", Fault::CutShort, -1}}
                                                  << Step::Read << Kind::NotUnderstood << QStringList{"answered READ_CORE_RAM with"}
                                                  << QStringList{};
    // All three tries at pausing are lost, so the game is still PLAYING after three toggles.
    QTest::newRow("PAUSE_TOGGLE not taken") << v << false << none << QList<Trouble>{{"PAUSE_TOGGLE", Fault::Lost, -1}} << Step::Write
                                            << Kind::NotPaused << QStringList{"did not pause the game", "PLAYING after 3 PAUSE_TOGGLE"}
                                            << QStringList{};
    QTest::newRow("WRITE_CORE_MEMORY refused") << v << true << none << QList<Trouble>{} << Step::Write << Kind::NotUnderstood
                                               << QStringList{"refused WRITE_CORE_MEMORY of work RAM at 7E:"} << QStringList{};
    // 0x0C41 lies in ScatteredEdit's 9-byte run at 0x0C40. The fake keeps its old value, and the
    // message gives it as bus address 7E:0C41.
    QTest::newRow("written byte put back") << v << false << QSet<int>{0x00C41} << QList<Trouble>{} << Step::Write << Kind::ChangedBack
                                           << QStringList{"After WRITE_CORE_RAM, 1 byte(s)", "different with READ_CORE_RAM (at 7E:0C41)"}
                                           << QStringList{"hardcore"};
}

void TestRetroArchLink::messagesNameTheCommand()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, readOnly);
    QFETCH(QSet<int>, kept);
    QFETCH(QList<Trouble>, troubles);
    QFETCH(Step, step);
    QFETCH(LiveOutcome::Kind, kind);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);

    fake_->setVersionAnswer(version);
    // Turning off achievements for readOnly makes the write go through WRITE_CORE_MEMORY, which
    // setReadOnly has the fake refuse.
    fake_->setAchievements(!readOnly);
    fake_->setReadOnly(readOnly);
    fake_->setKept(kept);
    const auto link = this->link();
    QByteArray workRam;
    // Open and the first read happen before troubles are added, and `workRam` then holds the
    // fake's bytes, which the Write step edits.
    if (step != Step::Open) {
        QVERIFY(link->open().ok());
        QVERIFY(link->readWorkRam(workRam).ok());
    }
    for (const Trouble &trouble : troubles)
        fake_->addTrouble(trouble);
    LiveOutcome outcome;
    switch (step) {
    case Step::Open:
        outcome = link->open();
        break;
    case Step::Read:
        outcome = link->readWorkRam(workRam);
        break;
    case Step::Write:
        // The edit changes bytes at both ends of work RAM, across the bank boundary, and in runs
        // longer than one datagram, so every write path is used.
        outcome = link->writeWorkRam(workRam, ScatteredEdit(workRam));
        break;
    }
    QCOMPARE(outcome.kind, kind);
    for (const QString &words : said)
        QVERIFY2(outcome.message.contains(words), qPrintable(outcome.message));
    for (const QString &words : notSaid)
        QVERIFY2(!outcome.message.contains(words), qPrintable(outcome.message));
}

void TestRetroArchLink::read_data()
{
    QTest::addColumn<bool>("achievements");
    QTest::addColumn<QList<Trouble>>("troubles");
    QTest::addColumn<LiveOutcome::Kind>("kind");

    // Work RAM is read in 16384-byte pieces at 0, 4000, 8000 and so on up to 1c000. Each row
    // targets one piece by its address prefix.
    QTest::newRow("plain") << true << QList<Trouble>{} << Kind::Done;
    QTest::newRow("READ_CORE_MEMORY") << false << QList<Trouble>{} << Kind::Done;
    // A count of 1 spoils only the first answer. The retry is answered, so the read still
    // completes.
    QTest::newRow("answer lost once") << true << QList<Trouble>{{"READ_CORE_RAM 4000", Fault::Lost, 1}} << Kind::Done;
    QTest::newRow("answer cut short once") << true << QList<Trouble>{{"READ_CORE_RAM 8000", Fault::CutShort, 1}} << Kind::Done;
    // -1 spoils every answer for that piece, so all tries fail and the whole read fails.
    QTest::newRow("answers stop") << true << QList<Trouble>{{"READ_CORE_RAM c000", Fault::Lost, -1}} << Kind::LostConnection;
    QTest::newRow("always cut short") << true << QList<Trouble>{{"READ_CORE_RAM 10000", Fault::CutShort, -1}} << Kind::NotUnderstood;
    QTest::newRow("always bad hex") << true << QList<Trouble>{{"READ_CORE_RAM 1c000", Fault::BadHex, -1}} << Kind::NotUnderstood;
    // The trailing space in the prefix limits it to the read at address 0. An answer echoing
    // another address is refused, not taken.
    QTest::newRow("always another address") << true << QList<Trouble>{{"READ_CORE_RAM 0 ", Fault::OtherAddress, -1}}
                                            << Kind::NotUnderstood;
    QTest::newRow("READ_CORE_MEMORY cut short") << false << QList<Trouble>{{"READ_CORE_MEMORY 7e4000", Fault::CutShort, -1}}
                                                << Kind::NotUnderstood;
    // A byte more than asked, taken, would shift every later piece of work RAM.
    QTest::newRow("one byte long once") << true << QList<Trouble>{{"READ_CORE_RAM 4000", Fault::OneByteLong, 1}} << Kind::Done;
    QTest::newRow("always one byte long") << true << QList<Trouble>{{"READ_CORE_RAM 4000", Fault::OneByteLong, -1}}
                                          << Kind::NotUnderstood;
    QTest::newRow("READ_CORE_MEMORY one byte long once") << false << QList<Trouble>{{"READ_CORE_MEMORY 7e0000", Fault::OneByteLong, 1}}
                                                         << Kind::Done;
    // 0x7E0000 + 0x1C000 = 0x7FC000, which is the last piece's bus address.
    QTest::newRow("READ_CORE_MEMORY always one byte long") << false
                                                           << QList<Trouble>{{"READ_CORE_MEMORY 7fc000", Fault::OneByteLong, -1}}
                                                           << Kind::NotUnderstood;
}

void TestRetroArchLink::read()
{
    QFETCH(bool, achievements);
    QFETCH(QList<Trouble>, troubles);
    QFETCH(LiveOutcome::Kind, kind);

    fake_->setAchievements(achievements);
    const auto link = this->link();
    QVERIFY(link->open().ok());
    for (const Trouble &trouble : troubles)
        fake_->addTrouble(trouble);
    // The sentinel shows that a failed read leaves the caller's buffer as it was, not half-filled.
    QByteArray workRam("untouched");
    const LiveOutcome outcome = link->readWorkRam(workRam);
    QCOMPARE(outcome.kind, kind);
    if (kind == Kind::Done) {
        // On success the buffer must equal all of the fake's work RAM.
        QCOMPARE(workRam, fake_->workRam());
    } else {
        QVERIFY(!outcome.message.isEmpty());
        QCOMPARE(workRam, QByteArray("untouched"));
    }
}

void TestRetroArchLink::write_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("achievements");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QList<Trouble>>("troubles");
    QTest::addColumn<QSet<int>>("kept");
    QTest::addColumn<LiveOutcome::Kind>("kind");
    // Two toggles mean the link paused a playing game and resumed it afterwards. Zero means it
    // left an already paused game alone.
    QTest::addColumn<int>("toggles");  // PAUSE_TOGGLE datagrams sent
    QTest::addColumn<bool>("written");  // all but the kept bytes

    const QList<Trouble> none;
    QTest::newRow("playing: paused and resumed") << false << true << false << none << QSet<int>{} << Kind::Done << 2 << true;
    QTest::newRow("paused: left paused") << true << true << false << none << QSet<int>{} << Kind::Done << 0 << true;
    QTest::newRow("WRITE_CORE_MEMORY") << false << false << false << none << QSet<int>{} << Kind::Done << 2 << true;
    // The 1300-byte run at 0x12345 goes out as 512, 512 and 276 bytes at 12345, 12545 and 12745.
    // Losing the middle write twice still leaves a third try.
    QTest::newRow("a write lost") << false << true << false << QList<Trouble>{{"WRITE_CORE_RAM 12545", Fault::Lost, 2}}
                                  << QSet<int>{} << Kind::Done << 2 << true;
    // This is the read-back of the 9-byte run at 0xC40, lost once and then answered.
    QTest::newRow("a read-back lost") << false << true << false << QList<Trouble>{{"READ_CORE_RAM c40", Fault::Lost, 1}}
                                      << QSet<int>{} << Kind::Done << 2 << true;
    // A lost toggle leaves the game playing, so the link toggles again. That gives 3 toggles in
    // all.
    QTest::newRow("a pause lost") << false << true << false << QList<Trouble>{{"PAUSE_TOGGLE", Fault::Lost, 1}} << QSet<int>{}
                                  << Kind::Done << 3 << true;
    // 0x0C41 and 0x12400 both lie in ScatteredEdit runs. The fake puts back these two changed
    // bytes.
    QTest::newRow("the game keeps two bytes") << false << true << false << none << QSet<int>{0x00C41, 0x12400} << Kind::ChangedBack
                                              << 2 << true;
    // 0x1FFFF is the single last byte ScatteredEdit changes.
    QTest::newRow("paused, the game keeps a byte") << true << true << false << none << QSet<int>{0x1FFFF} << Kind::ChangedBack << 0
                                                   << true;
    // The read-back for the run at 0x5005 never answers. Some runs are in by then, so the RAM is
    // neither before nor after.
    QTest::newRow("read-backs stop part-way") << false << true << false << QList<Trouble>{{"READ_CORE_RAM 5005", Fault::Lost, -1}}
                                              << QSet<int>{} << Kind::LostConnection << 2 << false;
    // No achievements and a read-only fake mean WRITE_CORE_MEMORY is refused, and nothing is fully
    // written.
    QTest::newRow("write refused") << false << false << true << none << QSet<int>{} << Kind::NotUnderstood << 2 << false;
    // Three lost toggles mean the game never pauses, so nothing is written.
    QTest::newRow("never pauses") << false << true << false << QList<Trouble>{{"PAUSE_TOGGLE", Fault::Lost, -1}} << QSet<int>{}
                                  << Kind::NotPaused << 3 << false;
    // The first toggle pauses, and the three resume tries are all lost. That gives 4 toggles, with
    // every byte written and the game left paused.
    QTest::newRow("never resumes") << false << true << false << QList<Trouble>{{"PAUSE_TOGGLE", Fault::None, 1}, {"PAUSE_TOGGLE", Fault::Lost, -1}}
                                   << QSet<int>{} << Kind::NotResumed << 4 << true;
}

void TestRetroArchLink::write()
{
    QFETCH(bool, paused);
    QFETCH(bool, achievements);
    QFETCH(bool, readOnly);
    QFETCH(QList<Trouble>, troubles);
    QFETCH(QSet<int>, kept);
    QFETCH(LiveOutcome::Kind, kind);
    QFETCH(int, toggles);
    QFETCH(bool, written);

    fake_->setPaused(paused);
    fake_->setAchievements(achievements);
    fake_->setReadOnly(readOnly);
    fake_->setKept(kept);
    const auto link = this->link();
    QVERIFY(link->open().ok());
    QByteArray before;
    QVERIFY(link->readWorkRam(before).ok());
    for (const Trouble &trouble : troubles)
        fake_->addTrouble(trouble);
    const QByteArray after = ScatteredEdit(before);

    const LiveOutcome outcome = link->writeWorkRam(before, after);
    QCOMPARE(outcome.kind, kind);
    // The message is empty exactly when the outcome is Done.
    QCOMPARE(outcome.message.isEmpty(), kind == Kind::Done);

    const QList<QByteArray> received = fake_->received();
    QCOMPARE(received.count("PAUSE_TOGGLE"), toggles);
    // Resumed on every path but the one where resuming is what failed.
    QCOMPARE(fake_->paused(), paused || kind == Kind::NotResumed);

    // Kept offsets keep their old byte in the expected RAM, whether or not the rest was written.
    QByteArray expected = written ? after : before;
    for (const int offset : kept)
        expected[offset] = before[offset];
    // When the game never paused, nothing may have been written, so the RAM must equal `before`.
    // Otherwise a partly failed write is only checked to differ from `after`.
    if (written || kind == Kind::NotPaused)
        QCOMPARE(fake_->workRam(), expected);
    else
        QVERIFY(fake_->workRam() != after);
    // QSet has no order, so the kept offsets are sorted to compare with differingOffsets. That
    // list is filled only for ChangedBack.
    QList<int> keptOffsets(kept.begin(), kept.end());
    std::sort(keptOffsets.begin(), keptOffsets.end());
    QCOMPARE(outcome.differingOffsets, kind == Kind::ChangedBack ? keptOffsets : QList<int>());
}

void TestRetroArchLink::writesOnlyChangedBytesInRuns()
{
    const auto link = this->link();
    QVERIFY(link->open().ok());
    QByteArray before;
    QVERIFY(link->readWorkRam(before).ok());
    QList<int> changed;
    // ScatteredEdit appends offsets in rising order, so `changed` is sorted and lists each changed
    // byte once.
    const QByteArray after = ScatteredEdit(before, &changed);
    // Only datagrams sent by the write below are examined, not those from open or the read.
    const qsizetype sentBefore = fake_->received().size();
    QVERIFY(link->writeWorkRam(before, after).ok());

    QList<int> written;
    for (const QByteArray &datagram : fake_->received().mid(sentBefore)) {
        // Read-backs and toggles are skipped. Only the bytes carried by WRITE_CORE_RAM are
        // counted.
        if (!datagram.startsWith("WRITE_CORE_RAM "))
            continue;
        const auto reach = Reach(datagram);
        // Each write carries at most 512 bytes, so the 1300-byte run needs at least three.
        QVERIFY(reach->second - reach->first <= 512);
        for (qint64 i = reach->first; i < reach->second; ++i)
            written.append(int(i));
    }
    // Each changed byte once, and no other.
    QCOMPARE(written, changed);
}

// The game is the same only when all three of what GET_STATUS names are: a patched or other
// revision of the game keeps its content name and changes its CRC32.
void TestRetroArchLink::otherGameIsNeitherReadNorWritten_data()
{
    // Every row changes one or more of system, content name and CRC32 from the content the link
    // opened with.
    QTest::addColumn<QByteArray>("content");  // before: super_nes,game,crc32=b248ebbe
    QTest::addColumn<QString>("said");

    QTest::newRow("another game") << QByteArray("super_nes,another,crc32=12345678") << R"("another" (GET_STATUS), not "game" as before)";
    QTest::newRow("another content name") << QByteArray("super_nes,game2,crc32=b248ebbe") << R"("game2" (GET_STATUS), not "game" as before)";
    QTest::newRow("another system") << QByteArray("snes_msu1,game,crc32=b248ebbe")
                                    << R"("game" for "snes_msu1" (GET_STATUS), not for "super_nes" as before)";
    // A one-digit change in the CRC32 alone must still count as another game.
    QTest::newRow("another CRC32") << QByteArray("super_nes,game,crc32=b248ebbf")
                                   << R"("game" with CRC32 b248ebbf (GET_STATUS), not b248ebbe as before)";
}

void TestRetroArchLink::otherGameIsNeitherReadNorWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);

    const auto link = this->link();
    QVERIFY(link->open().ok());
    QByteArray before;
    QVERIFY(link->readWorkRam(before).ok());
    // The content changes only after a good read, so the link has the game as before to compare
    // with.
    fake_->setContent(content);
    const qsizetype sentBefore = fake_->received().size();

    QByteArray workRam;
    const LiveOutcome read = link->readWorkRam(workRam);
    QCOMPARE(read.kind, Kind::OtherGame);
    QVERIFY2(read.message.contains(said), qPrintable(read.message));
    // The game is named once, even when only its CRC32 changed.
    QVERIFY2(read.message.count(u"\"game\"") <= 1, qPrintable(read.message));
    // The refused read leaves the empty buffer empty.
    QVERIFY(workRam.isEmpty());
    QCOMPARE(link->writeWorkRam(before, ScatteredEdit(before)).kind, Kind::OtherGame);
    // The first read goes out beside GET_STATUS, in the same frame, and its answer is dropped;
    // the game is neither paused nor written.
    const QList<QByteArray> sent = fake_->received().mid(sentBefore);
    // One GET_STATUS for the read and one for the write. The write is refused on its status alone,
    // before any pause or write.
    QCOMPARE(sent.count("GET_STATUS"), 2);
    for (const QByteArray &datagram : sent)
        QVERIFY2(datagram == "GET_STATUS" || datagram.startsWith("READ_CORE_RAM "), datagram.left(60).constData());
    // The fake's RAM is exactly as it was, so nothing from the refused write got in.
    QCOMPARE(fake_->workRam(), before);
}

void TestRetroArchLink::workRamOfAnotherSizeIsRefused()
{
    const auto link = this->link();
    // A link that was never opened refuses the write before sending anything.
    QCOMPARE(link->writeWorkRam(QByteArray(WramSize, 0), QByteArray(WramSize, 1)).kind, Kind::BadRequest);  // not open
    QVERIFY(link->open().ok());
    const qsizetype sentBefore = fake_->received().size();
    // Both buffers must be exactly 131072 bytes. A mismatch or a shared wrong size is refused as
    // BadRequest.
    QCOMPARE(link->writeWorkRam(QByteArray(WramSize, 0), QByteArray(WramSize + 1, 1)).kind, Kind::BadRequest);
    QCOMPARE(link->writeWorkRam(QByteArray(WramSize - 1, 0), QByteArray(WramSize - 1, 1)).kind, Kind::BadRequest);
    // Neither refused write sent a datagram.
    QCOMPARE(fake_->received().size(), sentBefore);
}

// A game that works a value out itself writes it back at once: the save names that value, the
// others are written, and the document keeps the edit unsaved, with the game's bytes as saved.
void TestRetroArchLink::documentNamesWhatTheGameKeptBack()
{
    QVERIFY(putDemoPartyInPlay());
    // FieldDefs is indexed from GoldField - 1, and the fake is told to keep the three bytes from
    // gold's address.
    const std::int32_t gold = FieldDefs[GoldField - 1].address;
    fake_->setKept({gold, gold + 1, gold + 2});

    SaveStateDocument document;
    QCOMPARE(document.openRunningGame({QStringLiteral("127.0.0.1"), fake_->port()}, FakeTiming).result,
             LoadOutcome::Result::Loaded);
    // The demo party put in play has 123456 gold.
    QCOMPARE(document.party().gold, 123456u);
    PartyModel edited = document.party();
    edited.gold = 4242;
    edited.character(Character::Girl).name = QStringLiteral("QUERN");
    document.setParty(edited);
    // Both questions answer no, so nothing in the save depends on asking the user.
    struct : SaveQuestions {
        bool overwriteChangedFile() override { return false; }
        bool saveWithoutBackup(const QString &) override { return false; }
    } nothingAsked;

    // ChangedValues writes only what differs from the game, here the gold and the girl's name.
    const SaveOutcome saved = document.save(nothingAsked, PartyWrites::ChangedValues);
    QCOMPARE(saved.result, SaveOutcome::Result::ChangedBack);
    // The detail names the field the game put back and the value the game kept.
    QCOMPARE(saved.detail, QStringLiteral("the game put back gold: 123456"));
    QVERIFY(document.isModified());
    QCOMPARE(document.party().gold, 4242u);
    // The saved party takes the game's gold back and the name that did go in. The edited party
    // keeps 4242 as an unsaved edit.
    QCOMPARE(document.savedParty().gold, 123456u);
    QCOMPARE(document.savedParty().character(Character::Girl).name, QStringLiteral("QUERN"));
    const QByteArray now = fake_->workRam();
    StateBuffer game;
    // The fake's RAM is wrapped as a StateBuffer whose work RAM spans all its bytes, so the fields
    // are read as the game holds them.
    game.bytes.assign(now.begin(), now.end());
    game.wram = {0, WramSize};
    QCOMPARE(GetFieldValue(game, GoldField), 123456u);
    QCOMPARE(GetFieldText(game, NameField(1)), QStringLiteral("QUERN"));
}

// Save As has no file to write a running game into, new or not; the game is not written either.
void TestRetroArchLink::runningGameIsSavedIntoItselfOnly()
{
    QVERIFY(putDemoPartyInPlay());
    SaveStateDocument document;
    QCOMPARE(document.openRunningGame({QStringLiteral("127.0.0.1"), fake_->port()}, FakeTiming).result,
             LoadOutcome::Result::Loaded);
    PartyModel edited = document.party();
    edited.gold = 4242;
    document.setParty(edited);
    struct : SaveQuestions {
        // Every question is answered yes, so the refusal below cannot come from a question.
        bool overwriteChangedFile() override { return true; }
        bool saveWithoutBackup(const QString &) override { return true; }
    } yesToAll;
    QTemporaryDir dir;
    const QString target = dir.filePath("game.zst");
    const QByteArray before = fake_->workRam();

    const SaveOutcome saved = document.saveAs(target, yesToAll, PartyWrites::ChangedValues);
    // Save As into a file is refused as the other kind of document. No file is made, the game is
    // not touched, and the edit stays unsaved.
    QCOMPARE(saved.result, SaveOutcome::Result::OtherKind);
    QCOMPARE(saved.detail, QStringLiteral("A running game is saved into itself."));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(fake_->workRam(), before);
    QVERIFY(document.isModified());
}

// RetroArch stops taking writes, or stops resuming, half way through a save: the message says
// which values are in the game and which are not, and whether the game is still paused; what did
// not go in stays an edit.
void TestRetroArchLink::documentSaysWhatWentInWhenTheLinkFails_data()
{
    QTest::addColumn<QList<FakeRetroArch::Trouble>>("troubles");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("goldIn");

    // The party's three ranges are read as the game plays and again as the pause shows, the
    // name written and read back; then no read answers.
    QTest::newRow("reads unanswered after the name's")
        << QList<FakeRetroArch::Trouble>{{"READ_CORE_RAM", Fault::None, 7}, {"READ_CORE_RAM", Fault::Lost, -1}}
        << "In the game now: girl.name.  Not written: gold." << false;
    // The first toggle pauses and every later one is lost, so the values all go in but the game is
    // never resumed.
    QTest::newRow("every value in, the game left paused")
        << QList<FakeRetroArch::Trouble>{{"PAUSE_TOGGLE", Fault::None, 1}, {"PAUSE_TOGGLE", Fault::Lost, -1}}
        << "The game is still paused: resume it in RetroArch." << true;
}

void TestRetroArchLink::documentSaysWhatWentInWhenTheLinkFails()
{
    QFETCH(QList<FakeRetroArch::Trouble>, troubles);
    QFETCH(QString, told);
    QFETCH(bool, goldIn);
    QVERIFY(putDemoPartyInPlay());

    SaveStateDocument document;
    QCOMPARE(document.openRunningGame({QStringLiteral("127.0.0.1"), fake_->port()}, FakeTiming).result,
             LoadOutcome::Result::Loaded);
    PartyModel edited = document.party();
    edited.gold = 4242;
    edited.character(Character::Girl).name = QStringLiteral("QUERN");
    document.setParty(edited);
    // Troubles are added after the document opened, so their counts, such as the seven reads
    // answered, start with the save.
    for (const FakeRetroArch::Trouble &trouble : troubles)
        fake_->addTrouble(trouble);
    struct : SaveQuestions {
        bool overwriteChangedFile() override { return false; }
        bool saveWithoutBackup(const QString &) override { return false; }
    } nothingAsked;

    const SaveOutcome saved = document.save(nothingAsked, PartyWrites::ChangedValues);
    QCOMPARE(saved.result, SaveOutcome::Result::WriteFailed);
    // The opening words depend on whether every value went in. The rest of the detail must contain
    // the row's line.
    QVERIFY2(saved.detail.startsWith(goldIn ? "Every value went into the running game."
                                            : "Couldn't write into the running game."),
             qPrintable(saved.detail));
    QVERIFY2(saved.detail.contains(told), qPrintable(saved.detail));
    StateBuffer game;
    const QByteArray now = fake_->workRam();
    game.bytes.assign(now.begin(), now.end());
    game.wram = {0, WramSize};
    // The girl's name is in the game in both rows, and gold only in the row where every value went
    // in.
    QCOMPARE(GetFieldText(game, NameField(1)), QStringLiteral("QUERN"));
    if (goldIn)
        QCOMPARE(GetFieldValue(game, GoldField), 4242u);
    QCOMPARE(document.savedParty().character(Character::Girl).name, QStringLiteral("QUERN"));
    // The document stays modified only when gold did not go in. The name went in either way and is
    // in the saved party.
    QCOMPARE(document.isModified(), !goldIn);
}

// A guiless QTest main runs these tests without a GUI.
QTEST_GUILESS_MAIN(TestRetroArchLink)
#include "tst_retroarch_link.moc"
