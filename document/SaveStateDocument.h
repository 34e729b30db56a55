#pragma once
// The open save state: its bytes, its file, the file's time when it was last read or written,
// who is in the party, and the copies kept before it is overwritten. Opening, reloading and
// saving happen here and say how they went; what to tell the user, and when to ask, is for
// whoever holds the document (the window, quernwick-edit).

#include "document/StateBackups.h"
#include "state/StateFile.h"

#include <QString>

#include <optional>

// How a load went.
struct LoadOutcome {
    enum class Result : std::uint8_t {
        Loaded,
        Unreadable,   // missing, locked, or changed while it was read
        Damaged,      // a known container whose layers do not hold together (message says how)
        Unsupported,  // another emulator's state (message says which)
        Unusable,     // no game in actual play: the Boy is not in the party
        Busy,         // asked while another operation of the document was running
    };
    Result result = Result::Loaded;
    QString message;
};

// How a save went.
struct SaveOutcome {
    enum class Result : std::uint8_t {
        Saved,
        Declined,     // a question was answered No; nothing was written
        Vanished,     // Save: the document's file no longer exists
        OtherFamily,  // Save As: the chosen file is no save state of the document's emulator
        WriteFailed,  // detail: why, in the system's words (may be empty)
        Busy,
    };
    Result result = Result::Saved;
    QString detail;
};

// What a save asks of the one who started it, in this order.
class SaveQuestions {
public:
    virtual ~SaveQuestions() = default;
    // The file's time differs from the one remembered (another file, or written by someone
    // else since): true overwrites it.
    virtual bool overwriteChangedFile() = 0;
    // The save goes ahead: the edits go into the state now.
    virtual void putEdits(StateBuffer &state) = 0;
    // No copy of the file could be kept before overwriting it: true saves without one.
    virtual bool saveWithoutBackup(const QString &reason) = 0;
};

class SaveStateDocument {
public:
    explicit SaveStateDocument(StateBackups backups = StateBackups()) : backups_(std::move(backups)) {}

    bool isOpen() const { return state_.has_value(); }
    // Only while a document is open.
    const StateBuffer &state() const { return *state_; }
    StateBuffer &state() { return *state_; }
    // The file that Save writes, Reload reads and the watch looks at; empty while none is open.
    const QString &path() const { return path_; }
    // The file's time when it was last read or written by us; none when it could not be had.
    const std::optional<FileTime> &fileTime() const { return fileTime_; }
    // Index 0 Boy, 1 Girl, 2 Sprite: joined the party, as the state was read.
    bool isPresent(int character) const;
    // True while an operation runs: the questions it asks are open.
    bool isBusy() const { return busy_; }

    StateBackups &backups() { return backups_; }
    const StateBackups &backups() const { return backups_; }

    // Reads the file and makes it the document. Whatever fails leaves no document open.
    LoadOutcome open(const QString &path);
    // Reads the document's file again. A file that can't be read, or is damaged (perhaps
    // still being written), leaves the document as it was; one without the game in it, or
    // another emulator's, leaves none.
    LoadOutcome reload();
    void close();

    // Writes the document over its own file, which must still exist.
    SaveOutcome save(SaveQuestions &questions);
    // Writes it over another existing save state of the same emulator, which then becomes
    // the document's file. Until the write succeeds the document stays where it was.
    SaveOutcome saveAs(const QString &target, SaveQuestions &questions);

    // Whether someone else has written the document's file since we last read or wrote it,
    // and it now holds a whole state of its format.
    bool isRewrittenAndWhole() const;

private:
    LoadOutcome load(const QString &path, bool keepOnReadFailure);
    SaveOutcome write(const QString &target, bool sameFile, SaveQuestions &questions);
    // Whether a file may be overwritten with a state of this family: one of the family's own
    // save states, or, for content no format claims, one that holds the game.
    static bool TakesStateOf(const StateReading &target, StateFamily family);

    std::optional<StateBuffer> state_;
    QString path_;
    std::optional<FileTime> fileTime_;
    bool present_[3] = {false, false, false};
    bool busy_ = false;
    StateBackups backups_;
};
