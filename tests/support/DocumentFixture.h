#pragma once
// A main window with a settings folder of its own and a folder for save-state files, for
// tests that open, save and watch files. Every question the window asks is answered
// through the dialog seam, and every file lives in the fixture's temporary folders.

#include "app/MainWindow.h"
#include "WindowControl.h"
#include "state/ZSTproc.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

class QAction;

class DocumentFixture {
public:
    DocumentFixture();
    ~DocumentFixture();

    bool isValid() const { return valid_; }
    TfmMain &window() const { return *window_; }

    // A file name in the folder of save states.
    QString path(const QString &fileName) const;
    // The folder the window keeps its backups in, one of the fixture's own.
    QString backupsFolder() const { return backupsDir_.path(); }
    // Writes the state (or its first count bytes) as that file and returns its path.
    QString writeState(const QString &fileName, const StateBuffer &state, std::int32_t count = -1) const;
    // Writes the bytes as that file and returns its path.
    QString writeFile(const QString &fileName, const QByteArray &bytes) const;
    static QByteArray readFile(const QString &path);
    static std::filesystem::file_time_type fileTime(const QString &path);
    static void setFileTime(const QString &path, std::filesystem::file_time_type time);
    // Rewrites the file as another program would, and dates it that much after the time
    // the window remembers.
    void rewriteLater(const QString &path, const StateBuffer &state, std::chrono::seconds later,
                      std::int32_t count = -1) const;

    QAction *action(const char *name) const;
    // File > Open answered with path.
    void open(const QString &path) const;
    // Chooses a menu item as the user would.
    void trigger(const char *name) const;

    template <typename T>
    T *control(const QString &name) const
    {
        return ControlOf<T>(*window_, name);
    }
    // Text of a page's value box.
    QString text(const QString &valueBox) const;
    QString currentPage() const;
    void showPage(const char *page) const;
    QString statusText() const;
    // The four commands that need a document, and the page control: all enabled or all disabled.
    bool commandsEnabled() const;
    bool commandsDisabled() const;

private:
    QTemporaryDir settingsDir_;
    QTemporaryDir filesDir_;
    QTemporaryDir backupsDir_;
    bool valid_ = false;
    std::unique_ptr<TfmMain> window_;
};

// The demo party with another amount of gold.
StateBuffer DemoWithGold(std::uint32_t gold);
// The state's bytes as its file holds them, and the other way round.
QByteArray BytesOf(const StateBuffer &state);
StateBuffer StateOf(const QByteArray &bytes);
// "same" when the files are equal; otherwise the first byte that differs, as its file offset
// (with its work-RAM address when the file holds work RAM there, as ZSNES states and the
// states the builder makes do), the byte found and the byte expected, or, when one file is
// the other cut short, both lengths.
QString FirstDifference(const QByteArray &actual, const QByteArray &expected,
                        std::optional<qsizetype> workRamAt = WramFileOffset);
// FirstDifference between the file's bytes and the expected ones; "cannot read" the file when
// it can't be opened, so that a missing file does not pass for an empty one.
QString FileDifference(const QString &path, const QByteArray &expected,
                       std::optional<qsizetype> workRamAt = WramFileOffset);
