/*
 * Measures the editor's work against a floor: the least plain work that does the same job. Opening
 * is paired with reading the file's bytes, saving with a write-flush-rename, the codecs with bare
 * zlib, and showing the window and starting a process with a bare Qt window. Each figure holds the
 * median of both sides. Paired alternates work and floor after one uncounted run of each. The save
 * states come from StateBuilder's demo party in three kinds and are written to the folder the
 * constructor creates.
 */
#include "BenchWork.h"

#include "BenchWindows.h"

#include "app/MainWindow.h"
#include "state/StateCodec.h"
#include "state/StateFile.h"
#include "support/rsEdit.h"
#include "tools/StateBuilder.h"
#include "tools/StateFiles.h"

#include <zlib.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

struct Kind {
    const char *name;      // as the figures name it
    const char *fileKind;  // as StateFiles names it
};
constexpr Kind Zsnes{"zsnes", "ZSNES 1.42"};
constexpr Kind Snes9x{"snes9x gzip", "snes9x 0012, gzip"};
constexpr Kind RetroArch{"retroarch rzip", "RetroArch, rzip, RASTATE"};

// The elapsed nanoseconds become milliseconds: 2,500,000 ns gives 2.5.
double TimeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Needs at least one value. {1, 2, 3, 9} gives (2 + 3) / 2 = 2.5, and {1, 5, 9} gives 5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The work and its floor in alternate runs, after one run of each that is not counted.
Figure Paired(const QString &name, int runs, const std::function<void()> &work, const std::function<void()> &floor)
{
    // The uncounted runs take the first-time costs out of the figures.
    work();
    floor();
    std::vector<double> times;
    std::vector<double> floors;
    for (int run = 0; run < runs; ++run) {
        times.push_back(TimeMs(work));
        floors.push_back(TimeMs(floor));
    }
    return {name, Median(times), Median(floors)};
}

QByteArray FileOf(const Kind &kind)
{
    return StateFiles::KindNamed(QString::fromLatin1(kind.fileKind)).make(StateBuilder::demo(), false);
}

// Returns the path so a call can name the file it wrote. A failed open or a short write ends the
// run through qFatal.
QString Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The least an all-or-nothing save can do: a new file written and flushed to disk, then
// renamed over the old one.
void WriteFlushRename(const QString &target, const QByteArray &bytes)
{
    // The new file is made beside the target, so the rename stays in one directory.
    const QString fresh = target + QStringLiteral(".new");
    QFile file(fresh);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(fresh));
#ifdef Q_OS_UNIX
    // On Unix the data is forced to disk; elsewhere only the flush is done.
    fsync(file.handle());
#endif
    file.close();
    // std::filesystem::rename replaces an existing target.
    std::filesystem::rename(FileSystemPath(fresh), FileSystemPath(target));
}

std::vector<std::uint8_t> Vector(const QByteArray &bytes)
{
    return {bytes.begin(), bytes.end()};
}

// zlib on its own: the gzip stream inflated into a buffer of the right size and the result
// deflated again at the level the program uses for it.
void GzipFloor(const std::vector<std::uint8_t> &file, std::size_t decodedSize)
{
    std::vector<std::uint8_t> decoded(decodedSize);
    z_stream in{};
    // 16 + MAX_WBITS selects the gzip wrapper. The output buffer is already decodedSize, so one
    // inflate with Z_FINISH fills it.
    inflateInit2(&in, 16 + MAX_WBITS);
    in.next_in = const_cast<Bytef *>(file.data());
    in.avail_in = static_cast<uInt>(file.size());
    in.next_out = decoded.data();
    in.avail_out = static_cast<uInt>(decoded.size());
    inflate(&in, Z_FINISH);
    inflateEnd(&in);

    z_stream out{};
    // Level 6 with the gzip wrapper. deflateBound sizes the output so a single Z_FINISH call fits.
    deflateInit2(&out, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> encoded(deflateBound(&out, static_cast<uLong>(decoded.size())));
    out.next_in = decoded.data();
    out.avail_in = static_cast<uInt>(decoded.size());
    out.next_out = encoded.data();
    out.avail_out = static_cast<uInt>(encoded.size());
    deflate(&out, Z_FINISH);
    deflateEnd(&out);
}

// The same for rzip's chunks, each inflated and deflated on its own.
void RzipFloor(const std::vector<std::uint8_t> &file, std::size_t decodedSize, std::size_t chunkSize)
{
    std::vector<std::uint8_t> decoded(decodedSize);
    // Reading starts at byte 20, where the first chunk's length is read.
    std::size_t at = 20;
    for (std::size_t done = 0; done < decodedSize;) {
        // A little-endian 32-bit length: bytes 10 02 00 00 give 528. The chunk's data follows it.
        const std::uint32_t length = file[at] | file[at + 1] << 8u | file[at + 2] << 16u | std::uint32_t{file[at + 3]} << 24u;
        // The last chunk may be short. With 300000 bytes in 131072-byte chunks, it holds 300000 −
        // 262144 = 37856.
        uLongf inflated = static_cast<uLongf>(std::min(chunkSize, decodedSize - done));
        uncompress(decoded.data() + done, &inflated, file.data() + at + 4, length);
        done += inflated;
        at += 4 + length;
    }
    // One buffer of compressBound(chunkSize) takes any chunk and is reused for each.
    std::vector<std::uint8_t> chunk(compressBound(static_cast<uLong>(chunkSize)));
    for (std::size_t done = 0; done < decodedSize; done += chunkSize) {
        uLongf length = static_cast<uLongf>(chunk.size());
        compress2(chunk.data(), &length, decoded.data() + done,
                  static_cast<uLong>(std::min(chunkSize, decodedSize - done)), 6);
    }
}

// Runs the program as a child that shows one window, and takes the time from its start until
// it reports its first paint, with the peak memory it reports.
std::pair<double, double> ShownWindowProcess(const QString &program, const QStringList &arguments)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(program, arguments);
    // Waits for a whole line. 30 s with no output ends the bench with the child's stderr.
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30000))
            qFatal("the window process reported nothing: %s", child.readAllStandardError().constData());
    }
    // The time is taken when the line arrives. The peak comes in KiB: 51200 gives 50 MiB.
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double peakMiB = child.readLine().trimmed().toDouble() / 1024;
    // The child is waited for, so the next run does not overlap it.
    child.waitForFinished(30000);
    return {ms, peakMiB};
}

}  // namespace

BenchWork::BenchWork(const QString &folder, int runs) : folder_(folder), runs_(runs)
{
    // mkpath also makes missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder_))
        qFatal("cannot make %s", qPrintable(folder_));
}

QList<Figure> BenchWork::openAndSave() const
{
    // One window serves every open and save below.
    TfmMain window;
    // The backups go under the bench folder.
    window.setBackupFolder(QDir(folder_).filePath(QStringLiteral("backups")));
    // Every page, so that each open fills all six.
    window.BuildPages();
    ShowUntilPainted(window);
    QAction *save = window.findChild<QAction *>(QStringLiteral("mFileSave"));
    auto *gold = window.findChild<TrsEdit *>(QStringLiteral("eGold"));

    QList<Figure> figures;
    for (const Kind &kind : {Zsnes, Snes9x, RetroArch}) {
        const QByteArray bytes = FileOf(kind);
        const QString path = Write(QDir(folder_).filePath(QString::fromLatin1(kind.name)), bytes);
        // An open is timed against reading the same file's bytes.
        figures << Paired(QStringLiteral("open ") + kind.name, runs_, [&] { window.openFile(path); },
                          [&] {
                              QFile file(path);
                              file.open(QIODevice::ReadOnly);
                              file.readAll();
                          });
        // The first save keeps a backup, which the uncounted first run takes. Each save follows
        // a small edit, as a player's does: the gold changes.
        const QString floorTarget = Write(path + QStringLiteral(".floor"), bytes);
        // The gold alternates, odd runs 1000 and even runs 2000, so each save follows a change.
        int edits = 0;
        figures << Paired(QStringLiteral("save ") + kind.name, runs_,
                          [&] {
                              // Typed and committed, as leaving the box commits it.
                              gold->setValue(++edits % 2 ? 1000 : 2000);
                              gold->commit();
                              save->trigger();
                          },
                          [&] { WriteFlushRename(floorTarget, bytes); });
    }
    return figures;
}

QList<Figure> BenchWork::codecs() const
{
    QList<Figure> figures;
    // Only the gzip and rzip kinds are timed here; ZSNES has no codec figure.
    for (const Kind &kind : {Snes9x, RetroArch}) {
        const std::vector<std::uint8_t> file = Vector(FileOf(kind));
        const StateReading reading = DecodeState(file);
        const std::size_t decodedSize = reading.state->bytes.size();
        // A chunk size of 0 picks the gzip floor, and any other size picks the rzip one.
        const std::size_t chunkSize = reading.state->format.rzipChunkSize;
        figures << Paired(QStringLiteral("codec ") + kind.name, runs_,
                          [&] { EncodeState(*DecodeState(file).state); },
                          [&] {
                              if (chunkSize == 0)
                                  GzipFloor(file, decodedSize);
                              else
                                  RzipFloor(file, decodedSize, chunkSize);
                          });
    }
    return figures;
}

QList<Figure> BenchWork::window() const
{
    // Only building and the first paint are timed. Destroying the window and the events that
    // follow run outside the clock, before the next window.
    const auto shown = [](const std::function<std::unique_ptr<QWidget>()> &make) {
        std::unique_ptr<QWidget> window;
        const double ms = TimeMs([&] {
            window = make();
            ShowUntilPainted(*window);
        });
        window.reset();
        QApplication::processEvents();
        return ms;
    };
    // As the program builds it: the pages not in front come after the first paint.
    const auto editor = [] {
        return std::unique_ptr<QWidget>(std::make_unique<TfmMain>());
    };
    // One uncounted show of each window.
    shown(editor);
    shown(MakeBareWindow);
    std::vector<double> times;
    std::vector<double> floors;
    for (int run = 0; run < runs_; ++run) {
        times.push_back(shown(editor));
        floors.push_back(shown(MakeBareWindow));
    }
    return {{QStringLiteral("window"), Median(times), Median(floors)}};
}

QList<Figure> BenchWork::startUp(const QString &program) const
{
    const QString state = Write(QDir(folder_).filePath(QStringLiteral("start.zst")), FileOf(Zsnes));
    const QStringList bare{QStringLiteral("--shown-window"), QStringLiteral("bare")};
    const QStringList editor{QStringLiteral("--shown-window"), QStringLiteral("editor")};
    std::vector<double> times[3];
    std::vector<double> peaks[3];
    for (int run = 0; run < runs_; ++run) {
        int which = 0;
        // Each run starts three processes in turn (bare, editor, editor with the file), whose
        // figures go to index 0, 1 and 2.
        for (const QStringList &arguments : {bare, editor, editor + QStringList{state}}) {
            const auto [ms, peak] = ShownWindowProcess(program, arguments);
            times[which].push_back(ms);
            peaks[which++].push_back(peak);
        }
    }
    const double bareMs = Median(times[0]);
    const double bareMiB = Median(peaks[0]);
    // Both start figures and both memory figures are set against the bare window's.
    return {{QStringLiteral("start"), Median(times[1]), bareMs},
            {QStringLiteral("start, file"), Median(times[2]), bareMs},
            {QStringLiteral("memory"), Median(peaks[1]), bareMiB, QStringLiteral("MiB")},
            {QStringLiteral("memory, file"), Median(peaks[2]), bareMiB, QStringLiteral("MiB")}};
}
