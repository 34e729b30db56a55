#include "document/SaveStateDocument.h"

#include "document/DocumentMessages.h"
#include "document/SaveLock.h"

#include "game/FieldAccess.h"
#include "game/PartyValues.h"
#include "live/RunningGame.h"
#include "state/GameSave.h"

#include <algorithm>
#include <variant>

namespace {

// Marks the document busy for as long as an operation runs, however it ends.
class BusyWhile {
public:
    explicit BusyWhile(bool &busy) : busy_(busy) { busy_ = true; }
    ~BusyWhile() { busy_ = false; }
    BusyWhile(const BusyWhile &) = delete;
    BusyWhile &operator=(const BusyWhile &) = delete;

private:
    bool &busy_;
};

// The state with the party written into it.
StateBuffer Written(const StateBuffer &state, const PartyModel &saved, const PartyModel &party, PartyWrites writes)
{
    StateBuffer written = state;
    std::vector<PartOfState> changed = ChangedParts(saved, party);
    if (writes == PartyWrites::AsTheWindowSaves) {
        const PartyModel shown = AsThePagesShowIt(party);
        const std::vector<PartOfState> &pages = PartyModel::PagesParts();
        for (const PartOfState part : pages)
            shown.writePart(written, part);
        std::erase_if(changed, [&pages](PartOfState part) {
            return std::find(pages.begin(), pages.end(), part) != pages.end();
        });
    }
    for (const PartOfState part : changed)
        party.writePart(written, part);
    return written;
}

QString ChangedMeanwhile()
{
    return QStringLiteral("It was written by someone else while it was being saved.  Nothing was written.");
}

std::optional<FileTime> FileAgeOf(const DocumentSource &source)
{
    return source.path().isEmpty() ? std::nullopt : FileAge(source.path());
}

}  // namespace

SaveStateDocument::SaveStateDocument(StateBackups backups, QObject *parent)
    : QObject(parent), backups_(std::move(backups))
{
}

SaveStateDocument::~SaveStateDocument() = default;

QString SaveStateDocument::title() const
{
    return source_ ? source_->title() : QString();
}

QString SaveStateDocument::subject() const
{
    return source_ ? source_->subject() : QString();
}

QString SaveStateDocument::describe() const
{
    return isOpen() ? source_->describe(*state_) : QString();
}

LoadOutcome SaveStateDocument::open(const QString &path)
{
    return load(SnapshotFileSource(path));
}

LoadOutcome SaveStateDocument::openSlot(const QString &path, int slot)
{
    return load(GameSaveSlotSource(path, slot));
}

LoadOutcome SaveStateDocument::openRunningGame(const RetroArchAddress &address, const RetroArchTiming &timing)
{
    if (busy_)
        return {LoadOutcome::Result::Busy, {}};
    auto link = std::make_unique<RetroArchLink>(address, timing);
    LiveOutcome opened;
    StateBuffer firstRead;
    {
        const BusyWhile busy(busy_);
        opened = OpenRunningGame(*link, firstRead);
    }
    if (!opened.ok())
        return RefusedLoad(opened);
    return load(RunningGameSource(std::move(link), std::move(firstRead)));
}

std::optional<StateBuffer> SaveStateDocument::runningGame(QString *problem)
{
    if (!source_ || busy_ || source_->abilities().outsideChanges != OutsideChanges::GameRunsOn)
        return std::nullopt;
    const BusyWhile busy(busy_);
    std::variant<StateBuffer, LoadOutcome> read = source_->read();
    if (auto *refused = std::get_if<LoadOutcome>(&read)) {
        if (problem)
            *problem = refused->message;
        return std::nullopt;
    }
    return std::move(std::get<StateBuffer>(read));
}

void SaveStateDocument::followRunningGame(StateBuffer state)
{
    if (!isOpen())
        return;
    state_ = std::move(state);
    saved_ = PartyModel::Read(*state_);
    setEdits(edits_, PartyMove::ByGame);
}

void SaveStateDocument::setParty(const PartyModel &party)
{
    if (!isOpen() || party == party_)
        return;
    setEdits(EditsBetween(saved_, party));
}

void SaveStateDocument::changeValues(const ValueEdits &changes)
{
    if (isOpen())
        setEdits(MergedEdits(edits_, changes));
}

void SaveStateDocument::setEdits(const ValueEdits &edits, PartyMove move)
{
    const bool wasModified = isModified();
    const PartyModel before = party_;
    // What each carries along is among the edits too, and an edit back to the saved value is none.
    edits_ = EditsBetween(saved_, WithEdits(saved_, edits));
    party_ = WithEdits(saved_, edits_);
    if (party_ != before)
        emit partyChanged(move);
    if (isModified() != wasModified)
        emit modifiedChanged(isModified());
}

LoadOutcome SaveStateDocument::reload()
{
    if (!isOpen())
        return {LoadOutcome::Result::Unreadable, {}};
    return read(*source_);
}

void SaveStateDocument::close()
{
    const bool wasModified = isModified();
    state_.reset();
    path_.clear();
    fileTime_.reset();
    source_.reset();
    saved_ = party_ = PartyModel();
    edits_.clear();
    emit partyChanged();
    if (wasModified)
        emit modifiedChanged(false);
}

LoadOutcome SaveStateDocument::load(std::unique_ptr<DocumentSource> source)
{
    const LoadOutcome loaded = read(*source);
    // The source read becomes the document's; until then the open one stays, edits and all.
    if (loaded.result == LoadOutcome::Result::Loaded) {
        source_ = std::move(source);
        path_ = source_->path();
    }
    return loaded;
}

LoadOutcome SaveStateDocument::read(DocumentSource &source)
{
    using Result = LoadOutcome::Result;
    if (busy_)
        return {Result::Busy, {}};
    const BusyWhile busy(busy_);

    // Taken before the read, so that a rewrite during or just after it shows as a later time
    // and Save and the watch still notice it.
    const std::optional<FileTime> time = FileAgeOf(source);
    std::variant<StateBuffer, LoadOutcome> read = source.read();
    if (auto *refused = std::get_if<LoadOutcome>(&read))
        return *refused;
    StateBuffer &state = std::get<StateBuffer>(read);
    if (!IsCharacterPresent(state, 0))
        return {Result::Unusable, {}};
    take(std::move(state), time);
    return {Result::Loaded, {}};
}

void SaveStateDocument::take(StateBuffer state, const std::optional<FileTime> &time)
{
    const bool wasModified = isModified();
    state_ = std::move(state);
    fileTime_ = time;
    saved_ = party_ = PartyModel::Read(*state_);
    edits_.clear();
    emit partyChanged();
    if (wasModified)
        emit modifiedChanged(false);
}

SaveOutcome SaveStateDocument::save(SaveQuestions &questions, PartyWrites writes)
{
    if (source_ && source_->abilities().outsideChanges == OutsideChanges::GameRunsOn)
        return writeGameThatRunsOn();
    return write(path_, true, questions, writes);
}

SaveOutcome SaveStateDocument::writeGameThatRunsOn()
{
    using Result = SaveOutcome::Result;
    if (busy_)
        return {Result::Busy, {}};
    ValuesWrite result;
    {
        const BusyWhile busy(busy_);
        // Only what was edited, onto the game as it is then: it has run on since it was read.
        result = source_->writeValues(edits_);
    }
    // What went in is saved; what the game put back, or what was never written, stays an edit.
    if (result.now) {
        state_ = std::move(*result.now);
        saved_ = PartyModel::Read(*state_);
    }
    setEdits(result.unsaved);
    return result.outcome;
}

SaveOutcome SaveStateDocument::saveAs(const QString &target, SaveQuestions &questions, PartyWrites writes)
{
    if (busy_ || !isOpen())
        return {SaveOutcome::Result::Busy, {}};
    // A state goes over another file only where its own emulator will look for one of its kind;
    // asked again right before the write, after every question. A new name is a new file, for a
    // source that is saved as a file at all.
    if (!source_->abilities().takesSaveAs || IsNameTaken(target)) {
        if (std::optional<QString> what = source_->refusesTarget(*state_, target))
            return {SaveOutcome::Result::OtherKind, *what};
    }
    return write(target, false, questions, writes);
}

bool SaveStateDocument::backUp(const QString &target, SaveQuestions &questions,
                               std::optional<StateBackups::Copy> &copy)
{
    // What is on disk is copied before it is first overwritten, so the player can go back; the
    // copy is kept only once the file is written.
    if (backups_.isCovered(target))
        return true;
    QString reason;
    copy = backups_.backUp(target, &reason);
    return copy || questions.saveWithoutBackup(reason);
}

std::optional<SaveOutcome> SaveStateDocument::refusal(const QString &target, const WriteTarget &expected) const
{
    using Result = SaveOutcome::Result;
    if (expected.isNew) {
        // Made by someone else since the name was chosen: it is theirs.
        if (IsNameTaken(target))
            return SaveOutcome{Result::WriteFailed, QStringLiteral("A file of that name was made meanwhile.  Nothing "
                                                                   "was written.")};
    } else {
        const std::optional<FileTime> time = FileAge(target);
        if (!time)
            return expected.isOwnFile ? SaveOutcome{Result::Vanished, {}}
                                      : SaveOutcome{Result::OtherKind, QStringLiteral("It no longer exists.")};
        if (!expected.isOwnFile) {
            if (std::optional<QString> what = source_->refusesTarget(*state_, target))
                return SaveOutcome{Result::OtherKind, *what};
        }
        // Written by someone else since it was read, or since the user agreed to overwrite it.
        if (*time != expected.time)
            return SaveOutcome{Result::WriteFailed, ChangedMeanwhile()};
    }
    QString reason;
    if (!CanWriteSaveState(target, &reason))
        return SaveOutcome{Result::WriteFailed, reason};
    return std::nullopt;
}

SaveOutcome SaveStateDocument::write(const QString &target, bool sameFile, SaveQuestions &questions,
                                     PartyWrites writes)
{
    using Result = SaveOutcome::Result;
    if (busy_ || !isOpen())
        return {Result::Busy, {}};
    const BusyWhile busy(busy_);

    WriteTarget expected{sameFile, !sameFile && !IsNameTaken(target), {}};
    const std::optional<FileTime> time = FileAge(target);
    if (sameFile && !time)
        return {Result::Vanished, {}};
    if (!expected.isNew) {
        // Any other time than the remembered one, earlier too, means someone else wrote the file.
        if ((!time || time != fileTime_) && !questions.overwriteChangedFile())
            return {Result::Declined, {}};
        // What the user agreed to overwrite: the file as it is now, and nothing written later.
        if (time)
            expected.time = *time;
    }

    // Everything that can be decided is decided before anything is written, the backup
    // included: the file may have changed while the question was open.
    if (std::optional<SaveOutcome> refused = refusal(target, expected))
        return *refused;
    const StateBuffer written = Written(*state_, saved_, party_, writes);

    std::optional<StateBackups::Copy> copy;
    if (!expected.isNew && source_->abilities().keepsBackups && !backUp(target, questions, copy))
        return {Result::Declined, {}};
    SaveLock lock;
    std::optional<StateBuffer> now;
    const SaveOutcome outcome = writeUnderLock(lock, target, expected, copy, [&] {
        SourceWrite result = source_->write(*state_, written, target);
        now = std::move(result.now);
        return result.outcome;
    });
    if (outcome.result != Result::Saved)
        return outcome;
    path_ = source_->path();
    take(std::move(*now), FileAge(target));
    return outcome;
}

SaveOutcome SaveStateDocument::writeUnderLock(SaveLock &lock, const QString &target, const WriteTarget &expected,
                                              const std::optional<StateBackups::Copy> &copy,
                                              const std::function<SaveOutcome()> &writeFile)
{
    // From the last check to the rename, no other save of the file: one waiting meanwhile sees
    // this one's write when its turn comes. Every check again, after the last question.
    QString reason;
    SaveOutcome outcome;
    if (!lock.lock(backups_.folder(), target, &reason))
        outcome = {SaveOutcome::Result::WriteFailed, reason};
    else if (std::optional<SaveOutcome> refused = refusal(target, expected))
        outcome = *refused;
    else
        outcome = writeFile();
    if (outcome.result != SaveOutcome::Result::Saved) {
        if (copy)
            backups_.discard(*copy);
        return outcome;
    }
    if (copy)
        backups_.keep(*copy);
    backups_.noteWritten(target);
    return outcome;
}

SaveOutcome SaveStateDocument::saveIntoGameSave(const QString &target, int slot, SaveQuestions &questions,
                                                PartyWrites writes)
{
    using Result = SaveOutcome::Result;
    if (busy_ || !isOpen())
        return {Result::Busy, {}};
    const BusyWhile busy(busy_);

    // A battery never written is a new save, as a missing file is.
    std::vector<std::uint8_t> save(std::size_t(GameSaveSize), 0);
    // Written back in the layer it was read in (RetroArch's rzip); a new file is plain. The file
    // as read, which nobody may have written by the time it is written.
    StateFormat layer = GameSaveFormat();
    const std::optional<FileTime> time = FileAge(target);
    if (!time && IsNameTaken(target))
        return {Result::OtherKind, DocumentMessages::CantBeRead()};
    const WriteTarget expected{true, !time.has_value(), time.value_or(FileTime())};
    if (time) {
        const GameSaveFile file = ReadGameSaveFile(target);
        if (std::optional<QString> why = DocumentMessages::NoGameSaveToWriteOver(file))
            return {Result::OtherKind, *why};
        if (!file.problem)
            save = file.bytes;
        layer = file.format;
    }
    QString reason;
    if (!CanWriteSaveState(target, &reason))
        return {Result::WriteFailed, reason};
    SaveIntoSlot(save, slot, Written(*state_, saved_, party_, writes));

    std::optional<StateBackups::Copy> copy;
    if (!expected.isNew && !backUp(target, questions, copy))
        return {Result::Declined, {}};
    SaveLock lock;
    return writeUnderLock(lock, target, expected, copy, [&] {
        QString why;
        if (!WriteGameSaveFile(target, save, layer, &why))
            return SaveOutcome{Result::WriteFailed, why};
        return SaveOutcome{Result::Saved, {}};
    });
}

bool SaveStateDocument::isRewrittenAndWhole() const
{
    return isOpen() && source_->isRewrittenAndWhole(fileTime_);
}
