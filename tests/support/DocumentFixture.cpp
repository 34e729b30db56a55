/*
 * Sets up a main window whose settings, save-state files and backups all live in the fixture's own
 * temporary folders, with the dialog seam in test mode. Tests then use helpers that write, read
 * and re-date state files, trigger menu actions by object name, and read the window's controls.
 * rewriteLater depends on the window having a document open, because it dates the file relative to
 * the time the document remembers. The free functions turn states into bytes and back, and report
 * the first byte where two files differ.
 */
#include "DocumentFixture.h"

#include "game/FieldAccess.h"
#include "support/Dialogs.h"
#include "tests/support/TestConfigHome.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QFile>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

// valid_ ends up false if any temporary folder failed, if the store could not be redirected, or if
// the window was never exposed. The constructor still finishes, so tests must check isValid.
DocumentFixture::DocumentFixture()
{
    // The window reads its settings when it is made and writes them when it goes.
    valid_ = settingsDir_.isValid() && filesDir_.isValid() && backupsDir_.isValid()
             && UseOwnSettingsStore(settingsDir_.path());
    // The shown-box and executed-dialog records are emptied before the window exists, so nothing
    // recorded earlier is counted against this window.
    MessageBox::setTestMode(true);
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
    window_ = std::make_unique<TfmMain>();
    window_->setBackupFolder(backupsDir_.path());
    window_->show();
    valid_ = valid_ && QTest::qWaitForWindowExposed(window_.get());
    // What showing the window may have asked is not the test's business.
    MessageBox::takeShown();
}

DocumentFixture::~DocumentFixture()
{
    // The window is destroyed while settingsDir_ still exists, because it writes its settings when
    // it goes.
    window_.reset();
}

QString DocumentFixture::path(const QString &fileName) const
{
    return filesDir_.filePath(fileName);
}

// A negative count, such as the default -1, writes all of state.length() bytes. A failed write
// ends the whole run through qFatal instead of leaving a test to work on a missing file.
QString DocumentFixture::writeState(const QString &fileName, const StateBuffer &state, std::int32_t count) const
{
    const QString file = path(fileName);
    if (!SaveStateFile(file, state, count < 0 ? state.length() : count))
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

QString DocumentFixture::writeFile(const QString &fileName, const QByteArray &bytes) const
{
    const QString file = path(fileName);
    QFile out(file);
    // A short write counts as a failure, just like a failed open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

// An unreadable file gives an empty array. FileDifference reports that case instead.
QByteArray DocumentFixture::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::filesystem::file_time_type DocumentFixture::fileTime(const QString &path)
{
    return std::filesystem::last_write_time(FileSystemPath(path));
}

void DocumentFixture::setFileTime(const QString &path, std::filesystem::file_time_type time)
{
    std::filesystem::last_write_time(FileSystemPath(path), time);
}

void DocumentFixture::rewriteLater(const QString &path, const StateBuffer &state, std::chrono::seconds later,
                                   std::int32_t count) const
{
    if (!SaveStateFile(path, state, count < 0 ? state.length() : count))
        qFatal("cannot write %s", qPrintable(path));
    // The file is dated from the window's remembered time, not the clock, so it is newer by
    // exactly later seconds. value() throws if the document holds no time, so call this only once
    // a file is open.
    setFileTime(path, window_->document().fileTime().value() + later);
}

QAction *DocumentFixture::action(const char *name) const
{
    auto *found = window_->findChild<QAction *>(name);
    // A missing name stops the run and prints that name.
    if (!found)
        qFatal("no action named %s", name);
    return found;
}

void DocumentFixture::open(const QString &path) const
{
    // The file name is queued first, so the dialog that File > Open runs in test mode returns it.
    TFileDialog::setNextFileName(path);
    trigger("mFileOpen");
}

void DocumentFixture::trigger(const char *name) const
{
    action(name)->trigger();
}

QString DocumentFixture::text(const QString &valueBox) const
{
    return control<QLineEdit>(valueBox)->text();
}

QString DocumentFixture::currentPage() const
{
    return control<QTabWidget>("PageControl1")->currentWidget()->objectName();
}

void DocumentFixture::showPage(const char *page) const
{
    control<QTabWidget>("PageControl1")->setCurrentWidget(window_->findControl(page));
}

QString DocumentFixture::statusText() const
{
    return window_->findChild<QStatusBar *>("sBar")->currentMessage();
}

bool DocumentFixture::commandsEnabled() const
{
    return control<QTabWidget>("PageControl1")->isEnabled() && action("mFileSave")->isEnabled()
           && action("mFileSaveAs")->isEnabled() && action("mFileReload")->isEnabled()
           && action("mGoodies")->isEnabled();
}

// This is not the negation of commandsEnabled: a mix of enabled and disabled commands makes both
// false.
bool DocumentFixture::commandsDisabled() const
{
    return !control<QTabWidget>("PageControl1")->isEnabled() && !action("mFileSave")->isEnabled()
           && !action("mFileSaveAs")->isEnabled() && !action("mFileReload")->isEnabled()
           && !action("mGoodies")->isEnabled();
}

StateBuffer DemoWithGold(std::uint32_t gold)
{
    StateBuffer state = StateBuilder::demo();
    PutField(state, gold, 0, GoldField);
    return state;
}

QByteArray BytesOf(const StateBuffer &state)
{
    return QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length());
}

StateBuffer StateOf(const QByteArray &bytes)
{
    // The state is sized from the byte count before the copy fills it.
    StateBuffer state(static_cast<std::int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), state.bytes.begin());
    return state;
}

QString FirstDifference(const QByteArray &actual, const QByteArray &expected, std::optional<qsizetype> workRamAt)
{
    const qsizetype common = std::min(actual.size(), expected.size());
    const auto mismatch = std::mismatch(actual.begin(), actual.begin() + common, expected.begin());
    const qsizetype offset = mismatch.first - actual.begin();
    if (offset == common) {
        if (actual.size() == expected.size())
            return "same";
        return QString("%1 bytes where %2 were expected, the same up to there").arg(actual.size()).arg(expected.size());
    }
    const auto hex = [](qsizetype value, int digits) {
        return QString::number(value, 16).rightJustified(digits, '0').toUpper();
    };
    QString where = QString("file offset %1 (0x%2)").arg(offset).arg(hex(offset, 1));
    constexpr qsizetype WorkRamLength = 0x20000;  // the console's 128 KiB
    // Comparing the difference, rather than adding to workRamAt, keeps the range check free of
    // overflow. For example, with workRamAt 12 and a mismatch at 16, the result reads "file offset
    // 16 (0x10), work RAM $0004".
    if (workRamAt && offset >= *workRamAt && offset - *workRamAt < WorkRamLength)
        where += ", work RAM $" + hex(offset - *workRamAt, 4);
    // The cast to unsigned makes bytes above 0x7F print as two hex digits, not as a negative
    // number.
    const auto byte = [&hex](char value) { return "0x" + hex(static_cast<std::uint8_t>(value), 2); };
    return QString("%1: %2 where %3 was expected").arg(where, byte(*mismatch.first), byte(*mismatch.second));
}

QString FileDifference(const QString &path, const QByteArray &expected, std::optional<qsizetype> workRamAt)
{
    QFile file(path);
    // An open failure is reported with the reason, so a missing file never compares as empty.
    if (!file.open(QIODevice::ReadOnly))
        return QString("cannot read %1: %2").arg(path, file.errorString());
    return FirstDifference(file.readAll(), expected, workRamAt);
}
