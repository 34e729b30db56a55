#include "document/SaveStateDocument.h"

#include "game/FieldAccess.h"
#include "game/PartyValues.h"
#include "live/RunningGame.h"

#include <QFileInfo>
#include <QStringList>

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

// What a read of a running game that failed means for the document.
LoadOutcome Refused(const LiveOutcome &outcome)
{
    using Kind = LiveOutcome::Kind;
    const bool unreadable = outcome.kind == Kind::NoAnswer || outcome.kind == Kind::LostConnection;
    return {unreadable ? LoadOutcome::Result::Unreadable : LoadOutcome::Result::Unsupported, outcome.message};
}

std::variant<StateBuffer, LoadOutcome> ReadWorkRam(RetroArchLink &link)
{
    StateBuffer state;
    if (const LiveOutcome read = ReadRunningGame(link, state); !read.ok())
        return Refused(read);
    return state;
}

// The work RAM of a game in play, as a file's state must hold one: the Boy in the party.
std::variant<StateBuffer, LoadOutcome> ReadGameInPlay(RetroArchLink &link)
{
    std::variant<StateBuffer, LoadOutcome> read = ReadWorkRam(link);
    if (const auto *state = std::get_if<StateBuffer>(&read); state && !IsCharacterPresent(*state, 0))
        return LoadOutcome{LoadOutcome::Result::Unusable, {}};
    return read;
}

QByteArray BytesOf(const StateBuffer &state)
{
    return QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length());
}

}  // namespace

SaveStateDocument::SaveStateDocument(StateBackups backups, QObject *parent)
    : QObject(parent), backups_(std::move(backups))
{
}

SaveStateDocument::~SaveStateDocument() = default;

QString SaveStateDocument::title() const
{
    if (game_)
        return QStringLiteral("RetroArch: ") + game_->game().contentName;
    return QFileInfo(path_).fileName();
}

QString SaveStateDocument::describe() const
{
    if (game_)
        return DescribeRunningGame(game_->game());
    return isOpen() ? state_->format.describe() : QString();
}

LoadOutcome SaveStateDocument::openRunningGame(const RetroArchAddress &address, const RetroArchTiming &timing)
{
    if (busy_)
        return {LoadOutcome::Result::Busy, {}};
    const BusyWhile busy(busy_);
    auto link = std::make_unique<RetroArchLink>(address, timing);
    if (const LiveOutcome opened = link->open(); !opened.ok())
        return Refused(opened);
    std::variant<StateBuffer, LoadOutcome> read = ReadGameInPlay(*link);
    if (auto *refused = std::get_if<LoadOutcome>(&read))
        return *refused;
    game_ = std::move(link);
    take(std::move(std::get<StateBuffer>(read)), QString(), std::nullopt);
    return {LoadOutcome::Result::Loaded, {}};
}

std::optional<PartyModel> SaveStateDocument::runningParty(QString *problem)
{
    if (!game_ || busy_)
        return std::nullopt;
    const BusyWhile busy(busy_);
    std::variant<StateBuffer, LoadOutcome> read = ReadWorkRam(*game_);
    if (auto *refused = std::get_if<LoadOutcome>(&read)) {
        if (problem)
            *problem = refused->message;
        return std::nullopt;
    }
    return PartyModel::Read(std::get<StateBuffer>(read));
}

void SaveStateDocument::setParty(const PartyModel &party)
{
    if (!isOpen() || party == party_)
        return;
    const bool wasModified = isModified();
    party_ = party;
    emit partyChanged();
    if (isModified() != wasModified)
        emit modifiedChanged(isModified());
}

LoadOutcome SaveStateDocument::open(const QString &path)
{
    return load(path);
}

LoadOutcome SaveStateDocument::reload()
{
    if (!isOpen())
        return {LoadOutcome::Result::Unreadable, {}};
    if (!game_)
        return load(path_);
    if (busy_)
        return {LoadOutcome::Result::Busy, {}};
    const BusyWhile busy(busy_);
    std::variant<StateBuffer, LoadOutcome> read = ReadGameInPlay(*game_);
    if (auto *refused = std::get_if<LoadOutcome>(&read))
        return *refused;
    take(std::move(std::get<StateBuffer>(read)), QString(), std::nullopt);
    return {LoadOutcome::Result::Loaded, {}};
}

void SaveStateDocument::close()
{
    const bool wasModified = isModified();
    state_.reset();
    path_.clear();
    fileTime_.reset();
    game_.reset();
    saved_ = party_ = PartyModel();
    emit partyChanged();
    if (wasModified)
        emit modifiedChanged(false);
}

LoadOutcome SaveStateDocument::load(const QString &path)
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
        switch (reading.problem.kind) {
        // The system does not say why a file could not be read whole: the message is the window's.
        case StateProblem::Kind::Unreadable: return {Result::Unreadable, {}};
        case StateProblem::Kind::Damaged: return {Result::Damaged, reading.problem.message};
        case StateProblem::Kind::Unsupported: return {Result::Unsupported, reading.problem.message};
        }
    }
    if (!IsCharacterPresent(*reading.state, 0))
        return {Result::Unusable, {}};
    game_.reset();
    take(std::move(*reading.state), path, time);
    return {Result::Loaded, {}};
}

void SaveStateDocument::take(StateBuffer state, const QString &path, const std::optional<FileTime> &time)
{
    const bool wasModified = isModified();
    state_ = std::move(state);
    path_ = path;
    fileTime_ = time;
    saved_ = party_ = PartyModel::Read(*state_);
    emit partyChanged();
    if (wasModified)
        emit modifiedChanged(false);
}

SaveOutcome SaveStateDocument::save(SaveQuestions &questions, PartyWrites writes)
{
    if (game_)
        return writeRunningGame();
    return write(path_, true, questions, writes);
}

SaveOutcome SaveStateDocument::writeRunningGame()
{
    using Result = SaveOutcome::Result;
    if (busy_)
        return {Result::Busy, {}};
    const BusyWhile busy(busy_);
    // Only what was edited: the game has run on since it was read.
    const StateBuffer written = Written(*state_, saved_, party_, PartyWrites::ChangedValues);
    const LiveOutcome outcome = game_->writeWorkRam(BytesOf(*state_), BytesOf(written));
    using Kind = LiveOutcome::Kind;
    if (outcome.kind == Kind::ChangedBack) {
        // The game keeps some values to itself (it works them out every frame): which, is told
        // by what it holds now. The edits stay unsaved.
        const bool wasModified = isModified();
        const std::vector<const PartyValue *> edited = ChangedValues(saved_, party_);
        std::variant<StateBuffer, LoadOutcome> read = ReadWorkRam(*game_);
        QStringList names;
        if (auto *now = std::get_if<StateBuffer>(&read)) {
            const PartyModel held = PartyModel::Read(*now);
            for (const PartyValue *value : ChangedValues(held, party_))
                if (std::find(edited.begin(), edited.end(), value) != edited.end())
                    names << value->name;
            state_ = std::move(*now);
            saved_ = held;
        }
        if (isModified() != wasModified)
            emit modifiedChanged(isModified());
        return {Result::ChangedBack, names.join(QStringLiteral(", "))};
    }
    if (!outcome.ok() && outcome.kind != Kind::NotResumed)
        return {Result::WriteFailed, outcome.message};
    take(written, QString(), std::nullopt);
    // Written, but the game still paused: said beside the success.
    return {Result::Saved, outcome.message};
}

SaveOutcome SaveStateDocument::saveAs(const QString &target, SaveQuestions &questions, PartyWrites writes)
{
    if (busy_ || !isOpen())
        return {SaveOutcome::Result::Busy, {}};
    if (game_)
        return {SaveOutcome::Result::OtherKind, QStringLiteral("A running game is saved into itself.")};
    // A state goes only where its own emulator will look for one of its kind; asked again
    // right before the write, after every question.
    if (std::optional<QString> what = refusesTarget(target))
        return {SaveOutcome::Result::OtherKind, *what};
    return write(target, false, questions, writes);
}

SaveOutcome SaveStateDocument::write(const QString &target, bool sameFile, SaveQuestions &questions,
                                     PartyWrites writes)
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

    // Everything that can be decided is decided before anything is written, the backup
    // included: the file may have changed while the question was open.
    if (!FileAge(target))
        return sameFile ? SaveOutcome{Result::Vanished, {}}
                        : SaveOutcome{Result::OtherKind, QStringLiteral("It no longer exists.")};
    if (!sameFile) {
        if (std::optional<QString> what = refusesTarget(target))
            return {Result::OtherKind, *what};
    }
    QString reason;
    if (!CanWriteSaveState(target, &reason))
        return {Result::WriteFailed, reason};
    const StateBuffer written = Written(*state_, saved_, party_, writes);

    // What is on disk is copied before it is first overwritten, so the player can go back; the
    // copy is kept only once the file is written.
    std::optional<StateBackups::Copy> copy;
    if (!backups_.isCovered(target)) {
        copy = backups_.backUp(target, &reason);
        if (!copy && !questions.saveWithoutBackup(reason))
            return {Result::Declined, {}};
    }
    reason.clear();
    if (!WriteSaveState(target, written, &reason)) {
        if (copy)
            backups_.discard(*copy);
        return {Result::WriteFailed, reason};
    }
    if (copy)
        backups_.keep(*copy);
    backups_.noteWritten(target);
    take(written, target, FileAge(target));
    return {Result::Saved, {}};
}

std::optional<QString> SaveStateDocument::refusesTarget(const QString &target) const
{
    const StateReading reading = ReadSaveState(target);
    if (!reading.state) {
        if (reading.problem.kind == StateProblem::Kind::Unreadable)
            return QStringLiteral("It can't be read.");
        return reading.problem.message;
    }
    const StateFormat &found = reading.state->format;
    // Content no format claims is read as a ZSNES state; only one with the game in it is one.
    if (found.version.isEmpty() && !IsCharacterPresent(*reading.state, 0))
        return QStringLiteral("It holds no save state Quernwick knows.");
    if (!SameKindOfState(state_->format, found))
        return QStringLiteral("It holds a %1 state.").arg(found.describe());
    return std::nullopt;
}

bool SaveStateDocument::isRewrittenAndWhole() const
{
    return isOpen() && !game_ && IsRewrittenAndWhole(path_, fileTime_);
}
