#pragma once
// The open save state: its bytes, its source (a file, the running game, a slot of the game's
// save), the file's time when it was last read or written, the party read from it with every
// edit made since, and the copies kept before it is overwritten. Opening, reloading and saving
// happen here and say how they went; what to tell the user, and when to ask, is for whoever
// holds the document (the window, quernwick-edit).

#include "document/DocumentOutcomes.h"
#include "document/DocumentSource.h"
#include "document/StateBackups.h"
#include "game/PartyModel.h"
#include "game/PartyValues.h"
#include "live/RetroArchLink.h"
#include "state/StateFile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SaveLock;

// What a save asks of the one who started it, in this order.
class SaveQuestions {
public:
    virtual ~SaveQuestions() = default;
    // The file's time differs from the one remembered (another file, or written by someone
    // else since): true overwrites it.
    virtual bool overwriteChangedFile() = 0;
    // No copy of the file could be kept before overwriting it: true saves without one.
    virtual bool saveWithoutBackup(const QString &reason) = 0;
};

// What moved the party shown: the user (an edit, undo, a load or a save), or the running game,
// read again as it plays.
enum class PartyMove : std::uint8_t { ByUser, ByGame };

// What a save writes of the party into the state.
enum class PartyWrites : std::uint8_t {
    // Every value the window's pages show, as they show it and in the order the window has
    // always saved them, and any other value edited since the last read or save.
    AsTheWindowSaves,
    // Only the parts of the state that hold a value edited since the last read or save.
    ChangedValues,
};

// The document's source is a save-state file, a slot of the game's battery save, or a game
// running in RetroArch whose work RAM is read and written through RetroArch's network commands:
// then there is no file, no file time and no backup, and a save writes only the values edited
// since the game was read (DocumentSource.h: what each source can do).
class SaveStateDocument : public QObject {
    Q_OBJECT
public:
    explicit SaveStateDocument(StateBackups backups = StateBackups(), QObject *parent = nullptr);
    ~SaveStateDocument() override;

    bool isOpen() const { return state_.has_value(); }
    // Only while a document is open: the bytes as last read or saved.
    const StateBuffer &state() const { return *state_; }
    // The file that Save writes, Reload reads and the watch looks at; empty while none is open
    // and for a running game.
    const QString &path() const { return path_; }
    // What the open document's source can do; a file's abilities while none is open.
    SourceAbilities abilities() const { return source_ ? source_->abilities() : SourceAbilities{}; }
    // The file's time when it was last read or written by us; none when it could not be had.
    const std::optional<FileTime> &fileTime() const { return fileTime_; }
    // True while an operation runs: the questions it asks are open.
    bool isBusy() const { return busy_; }

    // The party with every edit made since it was read. Empty while no document is open.
    const PartyModel &party() const { return party_; }
    // Puts the edited party in place of the one held: its values that differ from the saved
    // party become the edits.
    void setParty(const PartyModel &party);
    // Puts these values in place of the edits of the same values (Undo and Redo give them); a
    // value that then reads as saved is no longer an edit.
    void changeValues(const ValueEdits &changes);
    // What the user changed and has not saved, as values of the table.
    const ValueEdits &edits() const { return edits_; }
    // The party as last read or saved: what the state's bytes hold.
    const PartyModel &savedParty() const { return saved_; }
    // Whether the party holds edits not yet saved.
    bool isModified() const { return isOpen() && !edits_.empty(); }

    StateBackups &backups() { return backups_; }
    const StateBackups &backups() const { return backups_; }

    // Reads the file and makes it the document. A file that can't be opened leaves the
    // document that was open as it was, edits and all.
    LoadOutcome open(const QString &path);
    // Reads the game running in RetroArch at the address and makes it the document, as open
    // does a file.
    LoadOutcome openRunningGame(const RetroArchAddress &address, const RetroArchTiming &timing = {});
    // Reads slot (0 to 3) of the game's battery save in the file and makes it the document, as
    // open does a state; an empty slot, or a file that is no save of the game, is refused
    // (Unsupported, message says why).
    LoadOutcome openSlot(const QString &path, int slot);
    // What the document is, for the title: the file's name, "Game.srm, slot 2" or "RetroArch: GAME".
    QString title() const;
    // Who a message about it names: its file, or where its running game is.
    QString subject() const;
    // What its bytes are, in the words quernwick-dump uses.
    QString describe() const;
    // For a game that runs on: its party's bytes as it holds them now, for the watch; nothing
    // when it can't be read (problem says why) or the document is no such game.
    std::optional<StateBuffer> runningGame(QString *problem = nullptr);
    // Takes what the running game holds now as the saved party; the edits not saved stay.
    void followRunningGame(StateBuffer state);
    // Reads the document's file again, dropping the edits; a file that can't be opened leaves
    // the document as it was.
    LoadOutcome reload();
    void close();

    // Writes the party into the document's own file, which must still exist; or, into a running
    // game, the edited values put onto its party as it is then (no question is asked): a value
    // the game puts back stays an edit not saved (ChangedBack names it with the game's value).
    SaveOutcome save(SaveQuestions &questions, PartyWrites writes);
    // Writes it over another existing save state of the same emulator and kind, which then
    // becomes the document's file. Until the write succeeds the document stays where it was.
    SaveOutcome saveAs(const QString &target, SaveQuestions &questions, PartyWrites writes);
    // Puts the work RAM, with the party written into it, into slot (0 to 3) of the game's battery
    // save at target as the game's own save routine would (a new save: the save count advances),
    // after a backup of the file. Target may be missing, or a battery never written (all 0x00 or
    // all 0xFF): it then becomes a new save with the other slots empty. Anything else that is no
    // save of the game is refused (OtherKind, detail says why). The document stays as it was.
    SaveOutcome saveIntoGameSave(const QString &target, int slot, SaveQuestions &questions, PartyWrites writes);

    // Whether someone else has written the document's file since we last read or wrote it,
    // and it now holds a whole state of its format.
    bool isRewrittenAndWhole() const;

signals:
    // The party changed: opened, reloaded, edited or saved; or the running game changed it.
    void partyChanged(PartyMove move = PartyMove::ByUser);
    // Edits were made on a saved party, or the last of them saved or undone.
    void modifiedChanged(bool modified);

private:
    // Reads the source and, when it holds a game in play, makes it the document's.
    LoadOutcome load(std::unique_ptr<DocumentSource> source);
    LoadOutcome read(DocumentSource &source);
    SaveOutcome writeGameThatRunsOn();
    SaveOutcome write(const QString &target, bool sameFile, SaveQuestions &questions, PartyWrites writes);
    // What a write expects to find at its target when it writes.
    struct WriteTarget {
        bool isOwnFile;  // the document's own file: refused, it vanished; another, it is no longer there
        bool isNew;      // nothing had the name: still nothing has
        FileTime time;   // otherwise the file's time when it was read, or when the user agreed to overwrite it
    };
    // Why the write must not go ahead now; none when every check passes.
    std::optional<SaveOutcome> refusal(const QString &target, const WriteTarget &expected) const;
    // Takes the lock, checks the target again and, when every check passes, writes it; the copy
    // is kept once the file is written, else dropped. The caller holds the lock until it has
    // taken the file's new time.
    SaveOutcome writeUnderLock(SaveLock &lock, const QString &target, const WriteTarget &expected,
                               const std::optional<StateBackups::Copy> &copy,
                               const std::function<SaveOutcome()> &writeFile);
    // Copies the file before it is overwritten unless that is done; false when the user declined
    // to save without a copy.
    bool backUp(const QString &target, SaveQuestions &questions, std::optional<StateBackups::Copy> &copy);
    // Sets what was read or written as the document's, and tells who listens what changed.
    void take(StateBuffer state, const std::optional<FileTime> &time);
    // The edits, those that read as saved dropped, and the party they give; tells who listens.
    void setEdits(const ValueEdits &edits, PartyMove move = PartyMove::ByUser);

    std::optional<StateBuffer> state_;
    QString path_;
    std::optional<FileTime> fileTime_;
    // The party as last read or saved, the edits since, and the party with them.
    PartyModel saved_;
    ValueEdits edits_;
    PartyModel party_;
    bool busy_ = false;
    StateBackups backups_;
    std::unique_ptr<DocumentSource> source_;
};
