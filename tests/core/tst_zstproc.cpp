// Work-RAM accessors at the buffer's edges, and reading and writing whole save-state files,
// including every way a read or a save can fail.

#include "state/ZSTproc.h"
#include "state/AllOrNothingWrite.h"
#include "tools/StateBuilder.h"
#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Each test slot builds a fresh StateBuffer or a file in a QTemporaryDir, calls the ZSTproc
// functions and compares raw bytes through AsBytes and FileBytes. Data-driven slots take their
// rows from the matching _data slot, one run per row. ReadAt and WriteAt turn a width column into
// the accessor for that width. After a save, Entries lists the folder to show that nothing was
// left beside the state file. Slots that need file or folder permissions go through OrdinaryUser
// and are skipped when it is not set.
constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MinInt = std::numeric_limits<std::int32_t>::min();
// Work-RAM address of the last byte of a complete state.
constexpr std::int32_t LastAddress = CompleteStateSize - WramFileOffset - 1;

// Widths 1 to 3 pick their own reader; any other width goes to the 32-bit read, and the rows only
// use 4 for it.
std::uint32_t ReadAt(const StateBuffer &buffer, std::int32_t address, int width)
{
    switch (width) {
    case 1: return ReadByteAt(buffer, address);
    case 2: return ReadWordAt(buffer, address);
    case 3: return Read24At(buffer, address);
    default: return ReadLongAt(buffer, address);
    }
}

// The byte and word writers get the value cut down by static_cast, so their high bits never reach
// them; the 24-bit and long writers get the whole value, so the row 0xFF123456 checks that
// Write24At drops the top byte itself.
bool WriteAt(StateBuffer &buffer, std::int32_t address, int width, std::uint32_t value)
{
    switch (width) {
    case 1: return WriteByteAt(buffer, address, static_cast<std::uint8_t>(value));
    case 2: return WriteWordAt(buffer, address, static_cast<std::uint16_t>(value));
    case 3: return Write24At(buffer, address, value);
    default: return WriteLongAt(buffer, address, value);
    }
}

// Copies exactly buffer.length() bytes, so two buffers or a buffer and a file compare as
// QByteArray, including when they are empty.
QByteArray AsBytes(const StateBuffer &buffer)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.bytes.data()), buffer.length());
}

// A file that is missing or can't be opened gives an empty array, so a comparison with the
// expected content fails instead of stopping the test.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QVERIFY and QCOMPARE here return only from this helper on failure; the failure is still
// recorded against the calling test.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden and system entries are listed too, so a leftover file beside the state shows up in the
// comparisons that use this listing.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class TestZSTproc : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void writes_data();
    void writes();

    void roundTripIsByteIdentical();
    void saveWritesTheFirstCountBytes_data();
    void saveWritesTheFirstCountBytes();
    void unusablePaths_data();
    void unusablePaths();
    void loadNeedsTheBuffersLength_data();
    void loadNeedsTheBuffersLength();
    void sizeBeyond32Bits();
    void unreadableFile();
    void saveIntoReadOnlyFolder();
    void writeFailingHalfwayKeepsTheOldFile();
    void saveKeepsLinksAndPermissions_data();
    void saveKeepsLinksAndPermissions();
};

// A buffer whose work RAM holds 11 22 33 44 55 66 77 88 at addresses 0 to 7 and ends there.
void TestZSTproc::reads_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("width");
    QTest::addColumn<uint>("expected");

    QTest::newRow("byte") << false << 0 << 1 << 0x11u;
    QTest::newRow("word, low byte first") << false << 0 << 2 << 0x2211u;
    QTest::newRow("24 bits") << false << 1 << 3 << 0x443322u;
    QTest::newRow("long") << false << 0 << 4 << 0x44332211u;
    QTest::newRow("long, high bit set") << false << 4 << 4 << 0x88776655u;
    QTest::newRow("last byte") << false << 7 << 1 << 0x88u;
    QTest::newRow("word on the last two bytes") << false << 6 << 2 << 0x8877u;
    QTest::newRow("24 bits on the last three bytes") << false << 5 << 3 << 0x887766u;
    // A read that would cross the end gives 0, not the bytes that are there: 0x887766 is readable
    // at 5 with width 3 but nothing is with width 4.
    QTest::newRow("long on the last three bytes") << false << 5 << 4 << 0u;
    QTest::newRow("24 bits on the last two bytes") << false << 6 << 3 << 0u;
    QTest::newRow("word on the last byte") << false << 7 << 2 << 0u;
    QTest::newRow("byte past the end") << false << 8 << 1 << 0u;
    // The header bytes below address 0 are all 0xEE, so 0 here shows that a negative address is
    // refused rather than read from the header.
    QTest::newRow("address -1, where the header lies") << false << -1 << 1 << 0u;
    QTest::newRow("address -2 word") << false << -2 << 2 << 0u;
    QTest::newRow("address below the file") << false << -WramFileOffset - 1 << 1 << 0u;
    QTest::newRow("lowest address") << false << MinInt << 4 << 0u;
    QTest::newRow("highest address") << false << MaxInt << 1 << 0u;
    // WramFileOffset plus this address is exactly MaxInt, the largest position an int32 holds, and
    // far past this buffer's end.
    QTest::newRow("position at the 32-bit limit") << false << MaxInt - WramFileOffset << 1 << 0u;
    QTest::newRow("empty buffer, address 0") << true << 0 << 1 << 0u;
    QTest::newRow("empty buffer, long") << true << 0 << 4 << 0u;
}

void TestZSTproc::reads()
{
    QFETCH(bool, empty);
    QFETCH(int, address);
    QFETCH(int, width);
    QFETCH(uint, expected);

    // The buffer ends right after work-RAM address 7, so rows at 8 and beyond, and wider reads
    // near 7, fall past its end.
    StateBuffer buffer(empty ? 0 : WramFileOffset + 8);
    if (!empty) {
        std::fill(buffer.bytes.begin(), buffer.bytes.end(), std::uint8_t{0xEE});
        // Work-RAM address k gets 0x11 times k+1: 0x11 at 0 up to 0x88 at 7, so every byte and its
        // order can be told apart.
        for (int k = 0; k < 8; ++k)
            buffer.bytes[static_cast<std::size_t>(WramFileOffset + k)] = static_cast<std::uint8_t>(0x11 * (k + 1));
    }
    QCOMPARE(ReadAt(buffer, address, width), expected);
}

void TestZSTproc::writes_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("width");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QByteArray>("stored");  // bytes expected from the address on; empty when refused

    QTest::newRow("byte") << false << 0xCC00 << 1 << 0xABu << QByteArray("\xAB", 1);
    QTest::newRow("word 0x1234 at E182") << false << 0xE182 << 2 << 0x1234u << QByteArray("\x34\x12", 2);
    QTest::newRow("24 bits leave the fourth byte") << false << 0xE18D << 3 << 0x123456u
                                                   << QByteArray("\x56\x34\x12", 3);
    QTest::newRow("24 bits drop the top byte") << false << 0xCC6A << 3 << 0xFF123456u
                                               << QByteArray("\x56\x34\x12", 3);
    QTest::newRow("long") << false << 0xCC6A << 4 << 0x89ABCDEFu << QByteArray("\xEF\xCD\xAB\x89", 4);
    QTest::newRow("last byte") << false << LastAddress << 1 << 0x5Au << QByteArray("\x5A", 1);
    QTest::newRow("24 bits on the last three bytes") << false << LastAddress - 2 << 3 << 0x010203u
                                                     << QByteArray("\x03\x02\x01", 3);
    QTest::newRow("long on the last four bytes") << false << LastAddress - 3 << 4 << 0x01020304u
                                                 << QByteArray("\x04\x03\x02\x01", 4);
    QTest::newRow("long on the last three bytes") << false << LastAddress - 2 << 4 << 1u << QByteArray();
    QTest::newRow("word on the last byte") << false << LastAddress << 2 << 1u << QByteArray();
    QTest::newRow("byte past the end") << false << LastAddress + 1 << 1 << 1u << QByteArray();
    QTest::newRow("address -1") << false << -1 << 1 << 1u << QByteArray();
    QTest::newRow("address -3 long") << false << -3 << 4 << 1u << QByteArray();
    QTest::newRow("lowest address") << false << MinInt << 2 << 1u << QByteArray();
    QTest::newRow("highest address") << false << MaxInt << 4 << 1u << QByteArray();
    QTest::newRow("position at the 32-bit limit") << false << MaxInt - WramFileOffset << 1 << 1u << QByteArray();
    QTest::newRow("empty buffer") << true << 0 << 1 << 1u << QByteArray();
}

void TestZSTproc::writes()
{
    QFETCH(bool, empty);
    QFETCH(int, address);
    QFETCH(int, width);
    QFETCH(uint, value);
    QFETCH(QByteArray, stored);

    StateBuffer buffer = empty ? StateBuffer() : StateBuilder::randomBytes(5);
    // The expected bytes are the untouched buffer with only the stored slice replaced, so a write
    // outside that slice, or any write on a refused row, breaks the comparison.
    QByteArray expected = AsBytes(buffer);
    if (!stored.isEmpty())
        expected.replace(WramFileOffset + address, stored.size(), stored);

    QCOMPARE(WriteAt(buffer, address, width, value), !stored.isEmpty());
    QCOMPARE(AsBytes(buffer), expected);
    if (!stored.isEmpty()) {
        // Width 4 is kept apart because shifting 1u by 32 is undefined; width 3 gives 0xFFFFFF, so
        // 0xFF123456 must read back as 0x123456.
        const std::uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
        QCOMPARE(ReadAt(buffer, address, width), value & mask);
    }
}

void TestZSTproc::roundTripIsByteIdentical()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("first.zs1");
    const QString second = dir.filePath("second.zs1");
    const StateBuffer state = StateBuilder::demo();

    // Saving the demo's full length must write its bytes unchanged, header included.
    QVERIFY(SaveStateFile(first, state, state.length()));
    QCOMPARE(FileBytes(first), AsBytes(state));

    // The size comes first and the load buffer is made that long, since LoadStateFile takes its
    // length from the buffer.
    const std::int32_t size = StateFileSize(first);
    QCOMPARE(size, CompleteStateSize);
    StateBuffer loaded(size);
    QVERIFY(LoadStateFile(first, loaded));
    QVERIFY(loaded.bytes == state.bytes);

    // Saving what was loaded must give the same file again, so a load followed by a save changes
    // no byte.
    QVERIFY(SaveStateFile(second, loaded, loaded.length()));
    QCOMPARE(FileBytes(second), FileBytes(first));
}

void TestZSTproc::saveWritesTheFirstCountBytes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("saved");

    // Zero bytes are a valid save and leave an empty file in place of the old one.
    QTest::newRow("nothing") << 0 << true;
    QTest::newRow("part") << 10 << true;
    QTest::newRow("all") << 64 << true;
    // The buffer holds 64 bytes, so a count past it or below zero is refused and the old content
    // must stay.
    QTest::newRow("more than the buffer") << 65 << false;
    QTest::newRow("negative") << -1 << false;
}

void TestZSTproc::saveWritesTheFirstCountBytes()
{
    QFETCH(int, count);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("state.zs2");
    const QByteArray old("the old save state");
    WriteFile(path, old);
    const StateBuffer state = StateBuilder::randomBytes(9, 64);

    QCOMPARE(SaveStateFile(path, state, count), saved);
    QCOMPARE(FileBytes(path), saved ? AsBytes(state).left(count) : old);
    // Exactly one entry, whether the save went through or was refused, so no temporary file is
    // left behind.
    QCOMPARE(Entries(dir.path()), QStringList{"state.zs2"});
}

void TestZSTproc::unusablePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("canSave");  // a save creates a missing file

    // A missing file has no size and can't be loaded, but a save would create it, so the save is
    // only tried on the other rows.
    QTest::newRow("missing file") << "missing.zs3" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("file in a missing folder") << "nowhere/state.zs3" << false;
    QTest::newRow("empty path") << "" << false;
}

void TestZSTproc::unusablePaths()
{
    QFETCH(QString, name);
    QFETCH(bool, canSave);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // The empty row passes a null QString, not the folder's own path.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);

    QCOMPARE(StateFileSize(path), -1);
    StateBuffer buffer = StateBuilder::randomBytes(3, 16);
    const StateBuffer before = buffer;
    QVERIFY(!LoadStateFile(path, buffer));
    // A failed load must leave the buffer's earlier bytes as they were.
    QVERIFY(buffer.bytes == before.bytes);
    if (!canSave) {
        QVERIFY(!SaveStateFile(path, buffer, buffer.length()));
        QCOMPARE(Entries(dir.path()), QStringList{"folder"});
    }
}

// The size is taken first and the buffer sized to it; the file may change before the load.
void TestZSTproc::loadNeedsTheBuffersLength_data()
{
    QTest::addColumn<int>("fileLength");
    QTest::addColumn<int>("bufferLength");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("same length") << 100 << 100 << true;
    QTest::newRow("empty file, empty buffer") << 0 << 0 << true;
    // Only a file whose length equals the buffer's loads; a larger, smaller or emptied one is
    // refused.
    QTest::newRow("file grew") << 101 << 100 << false;
    QTest::newRow("file shrank") << 99 << 100 << false;
    QTest::newRow("file emptied") << 0 << 100 << false;
}

void TestZSTproc::loadNeedsTheBuffersLength()
{
    QFETCH(int, fileLength);
    QFETCH(int, bufferLength);
    QFETCH(bool, loaded);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("state.zs4");
    WriteFile(path, AsBytes(StateBuilder::randomBytes(4, bufferLength)));
    const std::int32_t size = StateFileSize(path);
    QCOMPARE(size, bufferLength);

    // The file is rewritten with fileLength bytes after its size was taken, as if it changed
    // between the two calls.
    const QByteArray now = AsBytes(StateBuilder::randomBytes(6, fileLength));
    WriteFile(path, now);
    StateBuffer buffer(size);
    QCOMPARE(LoadStateFile(path, buffer), loaded);
    if (loaded)
        QCOMPARE(AsBytes(buffer), now);
}

void TestZSTproc::sizeBeyond32Bits()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("huge.zs5");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: no data is written.
    QVERIFY(file.resize(MaxInt));
    // MaxInt is the largest size StateFileSize reports; one byte more can't be held in its int32
    // result, so it gives -1.
    QCOMPARE(StateFileSize(path), MaxInt);
    QVERIFY(file.resize(qint64{MaxInt} + 1));
    QCOMPARE(StateFileSize(path), -1);
}

void TestZSTproc::unreadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("locked.zs6");
    WriteFile(path, QByteArray(32, 'x'));
    // With every permission bit cleared, StateFileSize gives -1 rather than the file's 32 bytes,
    // and the load fails.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    const OrdinaryUser user({dir.path(), path});
    if (!user.isSet())
        QSKIP("this platform has no file permissions to test");

    QCOMPARE(StateFileSize(path), -1);
    StateBuffer buffer(32);
    QVERIFY(!LoadStateFile(path, buffer));
}

// A plain save is all or nothing: it needs a new file beside the old one.
void TestZSTproc::saveIntoReadOnlyFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("state.zs7");
    const QByteArray old("old state");
    WriteFile(path, old);
    {
        const OrdinaryUser user({dir.path(), path});
        if (!user.isSet())
            QSKIP("this platform has no folder permissions to test");
        // The folder keeps read and search but loses write, while the file itself stays writable,
        // so the refusal can come only from the folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const StateBuffer state = StateBuilder::randomBytes(7, 64);
        QVERIFY(!SaveStateFile(path, state, state.length()));
        // Write permission goes back before the scope ends, so the later listing works and
        // QTemporaryDir can delete the folder's contents.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
    }
    QCOMPARE(FileBytes(path), old);
    QCOMPARE(Entries(dir.path()), QStringList{"state.zs7"});
}

void TestZSTproc::writeFailingHalfwayKeepsTheOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("state.zs8");
    const QByteArray old = AsBytes(StateBuilder::randomBytes(8));
    WriteFile(path, old);
    const StateBuffer state = StateBuilder::demo();

    bool wroteHalf = false;
    // Writes half the bytes to the device and reports failure; wroteHalf shows that the partial
    // write really happened.
    const auto failHalfway = [&wroteHalf](QIODevice &device, QByteArrayView bytes) {
        wroteHalf = device.write(bytes.data(), bytes.size() / 2) == bytes.size() / 2;
        return false;
    };
    QVERIFY(!SaveStateFileWith(path, state, state.length(), failHalfway));
    QVERIFY(wroteHalf);
    // The old bytes and a lone entry show that the half-written data never reached the state file
    // and was removed.
    QCOMPARE(FileBytes(path), old);
    QCOMPARE(Entries(dir.path()), QStringList{"state.zs8"});
}

void TestZSTproc::saveKeepsLinksAndPermissions_data()
{
    QTest::addColumn<QString>("link");

    QTest::newRow("plain file") << "none";
    QTest::newRow("relative link") << "relative";
    QTest::newRow("absolute link") << "absolute";
    QTest::newRow("link to a link") << "chain";
}

void TestZSTproc::saveKeepsLinksAndPermissions()
{
    QFETCH(QString, link);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath("target.zs9");
    WriteFile(target, "old state");
    // Not what a new file would get, so that keeping them shows.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const auto permissions = QFile::permissions(target);

    QString path = target;
    if (link != "none") {
        path = dir.filePath("state.zs9");
        if (link == "chain")
            QVERIFY(QFile::link("target.zs9", dir.filePath("middle")));
        // A relative target resolves from the link's folder; the chain runs from state.zs9 to
        // middle to target.zs9.
        const QString pointsAt = link == "absolute" ? target : link == "chain" ? "middle" : "target.zs9";
        QVERIFY(QFile::link(pointsAt, path));
    }
    // The listing is taken after the links are made, so a save that replaced a link with a plain
    // file or added a file would change it.
    const QStringList entries = Entries(dir.path());

    const StateBuffer state = StateBuilder::randomBytes(10, 300);
    QVERIFY(SaveStateFile(path, state, state.length()));

    // Saving through any link must put the bytes in the target and keep the permissions set above.
    QCOMPARE(FileBytes(target), AsBytes(state));
    QCOMPARE(QFile::permissions(target), permissions);
    QCOMPARE(Entries(dir.path()), entries);
    if (link != "none") {
        QVERIFY(QFileInfo(path).isSymLink());
        // Each link must still be a link and must still resolve to the same target.
        QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    }
}

QTEST_GUILESS_MAIN(TestZSTproc)
#include "tst_zstproc.moc"
