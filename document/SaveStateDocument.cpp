#include "document/SaveStateDocument.h"

#include "game/FieldAccess.h"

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

}  // namespace

bool SaveStateDocument::isPresent(int character) const
{
    return isOpen() && character >= 0 && character < 3 && present_[character];
}

LoadOutcome SaveStateDocument::open(const QString &path)
{
    return load(path, false);
}

LoadOutcome SaveStateDocument::reload()
{
    if (!isOpen())
        return {LoadOutcome::Result::Unreadable, {}};
    return load(path_, true);
}

void SaveStateDocument::close()
{
    state_.reset();
    path_.clear();
    fileTime_.reset();
    for (bool &present : present_)
        present = false;
}

LoadOutcome SaveStateDocument::load(const QString &path, bool keepOnReadFailure)
{
    using Result = LoadOutcome::Result;
    if (busy_)
        return {Result::Busy, {}};
    const BusyWhile busy(busy_);

    // Taken before the read, so that a rewrite during or just after it shows as a later time
    // and Save and the watch still notice it.
    const std::optional<FileTime> time = FileAge(path);
    StateReading reading = ReadSaveState(path);
    if (!reading.state) {
        const StateProblem::Kind kind = reading.problem.kind;
        // An unreadable or damaged file says nothing about the document read before, if any.
        if (!keepOnReadFailure || kind == StateProblem::Kind::Unsupported)
            close();
        switch (kind) {
        case StateProblem::Kind::Unreadable: return {Result::Unreadable, reading.problem.message};
        case StateProblem::Kind::Damaged: return {Result::Damaged, reading.problem.message};
        case StateProblem::Kind::Unsupported: return {Result::Unsupported, reading.problem.message};
        }
    }
    if (!IsCharacterPresent(*reading.state, 0)) {
        close();
        return {Result::Unusable, {}};
    }
    for (int c = 0; c < 3; ++c)
        present_[c] = IsCharacterPresent(*reading.state, c);
    state_ = std::move(reading.state);
    path_ = path;
    fileTime_ = time;
    return {Result::Loaded, {}};
}

SaveOutcome SaveStateDocument::save(SaveQuestions &questions)
{
    return write(path_, true, questions);
}

SaveOutcome SaveStateDocument::saveAs(const QString &target, SaveQuestions &questions)
{
    if (busy_ || !isOpen())
        return {SaveOutcome::Result::Busy, {}};
    // A state goes only where its own emulator will look for one of its kind.
    if (!TakesStateOf(ReadSaveState(target), state_->format.family))
        return {SaveOutcome::Result::OtherFamily, {}};
    return write(target, false, questions);
}

SaveOutcome SaveStateDocument::write(const QString &target, bool sameFile, SaveQuestions &questions)
{
    using Result = SaveOutcome::Result;
    if (busy_ || !isOpen())
        return {Result::Busy, {}};
    const BusyWhile busy(busy_);

    const std::optional<FileTime> time = FileAge(target);
    if (sameFile && !time)
        return {Result::Vanished, {}};
    // Any other time than the remembered one, earlier too, means someone else wrote the file.
    if ((!time || time != fileTime_) && !questions.overwriteChangedFile())
        return {Result::Declined, {}};

    questions.putEdits(*state_);
    // What is on disk is copied before it is first overwritten, so the player can go back.
    QString reason;
    if (!backups_.isCovered(target) && !backups_.backUp(target, &reason) && !questions.saveWithoutBackup(reason))
        return {Result::Declined, {}};
    reason.clear();
    if (!WriteSaveState(target, *state_, &reason))
        return {Result::WriteFailed, reason};
    backups_.noteWritten(target);
    path_ = target;
    fileTime_ = FileAge(target);
    return {Result::Saved, {}};
}

bool SaveStateDocument::isRewrittenAndWhole() const
{
    return isOpen() && IsRewrittenAndWhole(path_, fileTime_);
}

bool SaveStateDocument::TakesStateOf(const StateReading &target, StateFamily family)
{
    if (target.family != family)
        return false;
    // A damaged state of the family is still the emulator's file.
    if (!target.state)
        return true;
    // Content no format claims reads as a ZSNES state; only one with the game in it is one.
    if (target.state->format.version.isEmpty())
        return IsCharacterPresent(*target.state, 0);
    return true;
}
