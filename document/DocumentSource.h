#pragma once
// Where the document's work RAM comes from and goes back to: a save-state file, the game running
// in RetroArch, or a slot of the game's own battery save. Each reads its state, writes an edited
// one back, and says what it can do; the document asks the questions, keeps the backups and the
// file's time around the writes of those that are files.

#include "document/DocumentOutcomes.h"
#include "game/PartyValues.h"
#include "live/RetroArchLink.h"
#include "state/StateFile.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

// How a change made from outside the program shows.
enum class OutsideChanges : std::uint8_t {
    // Someone else rewrites the file (the emulator, as the player saves): Save asks before
    // overwriting it, and the watch offers to read it again.
    FileRewritten,
    // The game changes its work RAM as it runs: a save writes only the values edited since it
    // was read, asks nothing, and the watch reads it again once its party has changed.
    GameRunsOn,
};

struct SourceAbilities {
    // A save first keeps a copy of the file it overwrites.
    bool keepsBackups = false;
    // Save As may write it into a new file, or where another file of its kind lies.
    bool takesSaveAs = false;
    OutsideChanges outsideChanges = OutsideChanges::FileRewritten;
};

// What a write gave, and the state the source holds after it: as written once Saved; for a game
// that put values back, as read again (none when it can't be read).
struct SourceWrite {
    SaveOutcome outcome;
    std::optional<StateBuffer> now;
};

// What putting edited values into a game that runs on gave.
struct ValuesWrite {
    // Saved; ChangedBack when the game put values back (detail: "the game put back gold: 777");
    // WriteFailed with all of it in words (what went in, what did not, whether the game is
    // still paused).
    SaveOutcome outcome;
    // The party's bytes as the game held them last; none when they could not be read.
    std::optional<StateBuffer> now;
    // The edits that are not in the game: put back, or never written.
    ValueEdits unsaved;
};

class DocumentSource {
public:
    virtual ~DocumentSource() = default;

    virtual SourceAbilities abilities() const = 0;
    // The file Save writes, Reload reads and the watch looks at; empty for the running game.
    virtual QString path() const = 0;
    // What the window's title names: "Game.zst", "RetroArch: GAME", "Game.srm, slot 2".
    virtual QString title() const = 0;
    // Who a message is about: the file's path, or "RetroArch at HOST:PORT".
    virtual QString subject() const = 0;
    // What the state is, in the words quernwick-dump uses.
    virtual QString describe(const StateBuffer &state) const = 0;

    // Reads the source whole; why not, when it can't be read (never Loaded or Busy).
    virtual std::variant<StateBuffer, LoadOutcome> read() = 0;
    // Writes after (before with the edits written into it) into the source, or, for Save As, into
    // target, which then becomes the source's file. A file is replaced all or nothing.
    virtual SourceWrite write(const StateBuffer &before, const StateBuffer &after, const QString &target) = 0;
    // A game that runs on: pauses it, reads the parts the edits' values lie in as they are now,
    // puts the values onto that party, writes the bytes that then differ, reads them back,
    // resumes it, and after a few frames reads them again. Only a game that runs on takes it.
    virtual ValuesWrite writeValues(const ValueEdits &edits)
    {
        return {{SaveOutcome::Result::WriteFailed, QStringLiteral("Only a game that runs on takes values one by one.")},
                std::nullopt, edits};
    }
    // Save As: why the file at target is no place for the state; none when it is one.
    virtual std::optional<QString> refusesTarget(const StateBuffer &state, const QString &target) const = 0;
    // Whether someone else has written the source's file after since and it now holds a whole
    // state of its kind.
    virtual bool isRewrittenAndWhole(const std::optional<FileTime> &since) const = 0;
};

// A save-state file of any emulator Quernwick reads.
std::unique_ptr<DocumentSource> SnapshotFileSource(const QString &path);
// The game running in RetroArch, reached through the link, which must be open; its first read is
// the one made as the link opened.
std::unique_ptr<DocumentSource> RunningGameSource(std::unique_ptr<RetroArchLink> link, StateBuffer firstRead);
// What a running game that could not be opened or read means for a load: Unreadable when
// RetroArch does not answer or the connection is lost, else Unsupported; the message says why.
LoadOutcome RefusedLoad(const LiveOutcome &failed);
// Slot (0 to 3) of the game's battery save in the file.
std::unique_ptr<DocumentSource> GameSaveSlotSource(const QString &path, int slot);
