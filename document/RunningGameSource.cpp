// The game running in RetroArch: the party's ranges of its work RAM read and written through the
// network commands. No file, no backup, no Save As; a save puts the edited values onto the party
// as the game holds it at that moment, as the game has run on since it was read.

#include "document/DocumentSource.h"

#include "live/RunningGame.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// How long the game runs after a write before it is read again: a value it works out itself
// is back by then.
constexpr int PutBackWaitMs = 100;

QString Names(const std::vector<const PartyValue *> &values)
{
    QStringList names;
    for (const PartyValue *value : values)
        names << value->name;
    return names.join(QStringLiteral(", "));
}

// The offsets of work RAM where the value's part of the state differs between the two parties.
std::vector<int> BytesOfValue(const PartyValue &value, const StateBuffer &current, const PartyModel &target)
{
    StateBuffer written = current;
    target.writePart(written, value.part);
    std::vector<int> offsets;
    for (std::size_t i = 0; i < written.bytes.size(); ++i)
        if (written.bytes[i] != current.bytes[i])
            offsets.push_back(int(i));
    return offsets;
}

class RunningGame : public DocumentSource {
public:
    RunningGame(std::unique_ptr<RetroArchLink> link, StateBuffer firstRead)
        : link_(std::move(link)), firstRead_(std::move(firstRead))
    {
    }

    SourceAbilities abilities() const override { return {false, false, OutsideChanges::GameRunsOn}; }
    QString path() const override { return {}; }
    QString title() const override { return QStringLiteral("RetroArch: ") + link_->game().contentName; }
    QString subject() const override { return RetroArchSubject(link_->address()); }
    QString describe(const StateBuffer &) const override { return DescribeRunningGame(link_->game()); }

    std::variant<StateBuffer, LoadOutcome> read() override
    {
        if (firstRead_)
            return *std::exchange(firstRead_, std::nullopt);
        StateBuffer state;
        const LiveOutcome read = ReadRunningGame(*link_, state);
        if (read.ok())
            return state;
        return RefusedLoad(read);
    }

    // The values edited between the two states, put onto the game as it is.
    SourceWrite write(const StateBuffer &before, const StateBuffer &after, const QString &) override
    {
        ValuesWrite written = writeValues(EditsBetween(PartyModel::Read(before), PartyModel::Read(after)));
        return {written.outcome, std::move(written.now)};
    }

    ValuesWrite writeValues(const ValueEdits &edits) override;

    std::optional<QString> refusesTarget(const StateBuffer &, const QString &) const override
    {
        return QStringLiteral("A running game is saved into itself.");
    }

    bool isRewrittenAndWhole(const std::optional<FileTime> &) const override { return false; }

private:
    std::unique_ptr<RetroArchLink> link_;
    std::optional<StateBuffer> firstRead_;  // read as the link opened, not yet taken
};

ValuesWrite RunningGame::writeValues(const ValueEdits &edits)
{
    using Result = SaveOutcome::Result;
    const auto failed = [&](const QString &why, const std::set<const PartyValue *> &in, std::optional<StateBuffer> now,
                            bool stillPaused) {
        std::vector<const PartyValue *> wentIn, notIn;
        ValueEdits unsaved;
        for (const ValueEdit &edit : edits) {
            (in.count(edit.value) ? wentIn : notIn).push_back(edit.value);
            if (!in.count(edit.value))
                unsaved.push_back(edit);
        }
        QString told = (notIn.empty() ? QStringLiteral("Every value went into the running game.  ")
                                      : QStringLiteral("Couldn't write into the running game.  "))
                       + why;
        if (!wentIn.empty() && !notIn.empty())
            told += QStringLiteral("  In the game now: %1.").arg(Names(wentIn));
        if (!notIn.empty())
            told += QStringLiteral("  Not written: %1.").arg(Names(notIn));
        told += stillPaused ? QStringLiteral("  The game is still paused: resume it in RetroArch.")
                            : QStringLiteral("  The game is not paused.");
        return ValuesWrite{{Result::WriteFailed, told}, std::move(now), unsaved};
    };

    // The parts as the game holds them now, paused: the edits go onto these.
    bool wasPlaying = false;
    QByteArray ram;
    if (const LiveOutcome paused = link_->pauseAndRead(PartyRangesOfWorkRam(), ram, wasPlaying); !paused.ok())
        return failed(paused.message, {}, std::nullopt, paused.leftPaused);
    // The game runs again from the resume's PAUSE_TOGGLE on, before RetroArch shows it.
    QElapsedTimer running;
    const auto resumed = [&] {
        running.start();
        return !wasPlaying || link_->resume().ok();
    };
    const StateBuffer current = WorkRamState(ram);
    const PartyModel held = PartyModel::Read(current);
    const PartyModel target = WithEdits(held, edits);
    StateBuffer written = current;
    for (const PartOfState part : ChangedParts(held, target))
        target.writePart(written, part);

    int writtenBelow = 0;
    const LiveOutcome write = link_->writeChangedBytes(WorkRamBytes(current), WorkRamBytes(written), writtenBelow);
    // A value went in when every byte of its part that changed was written and read back.
    std::set<const PartyValue *> in;
    std::set<const PartyValue *> changed;
    for (const ValueEdit &edit : edits) {
        const PartyValue *value = edit.value;
        const std::vector<int> bytes = BytesOfValue(*value, current, target);
        const bool reached = bytes.empty() || bytes.back() < writtenBelow;
        const bool readBack = std::none_of(bytes.begin(), bytes.end(), [&](int offset) {
            return write.differingOffsets.contains(offset);
        });
        if (reached && readBack)
            in.insert(value);
        if (!bytes.empty())
            changed.insert(value);
    }
    const bool playsOn = resumed();
    if (!write.ok() && write.kind != LiveOutcome::Kind::ChangedBack) {
        StateBuffer partly = current;
        std::copy_n(written.bytes.begin(), std::min<std::size_t>(std::size_t(writtenBelow), written.bytes.size()), partly.bytes.begin());
        return failed(write.message, in, partly, !playsOn);
    }
    // Written, but the game stays paused: the player must be told, and what the game would put
    // back can't be seen.
    if (!playsOn && write.ok())
        return failed(QStringLiteral("RetroArch did not let the game run again."), in, written, true);

    // A value the game works out itself is back a few frames after it runs again.
    StateBuffer now = written;
    if (wasPlaying && playsOn) {
        QThread::msleep(std::max<qint64>(0, PutBackWaitMs - running.elapsed()));
        StateBuffer again;
        if (ReadRunningGame(*link_, again).ok())
            now = std::move(again);
    }
    const PartyModel after = PartyModel::Read(now);
    ValueEdits putBack;
    for (const ValueEdit &edit : edits) {
        const bool wasWritten = changed.count(edit.value) != 0;
        if (!in.count(edit.value) || (wasWritten && edit.value->get(after) != edit.value->get(target)))
            putBack.push_back(edit);
    }
    if (!putBack.empty())
        return {{Result::ChangedBack, QStringLiteral("the game put back ") + NamedValues(putBack, after)}, now, putBack};
    if (!playsOn)
        return {{Result::Saved, QStringLiteral("Everything was written, but RetroArch did not resume the game: resume it in RetroArch.")},
                now, {}};
    return {{Result::Saved, {}}, now, {}};
}

}  // namespace

LoadOutcome RefusedLoad(const LiveOutcome &failed)
{
    using Kind = LiveOutcome::Kind;
    const bool unreadable = failed.kind == Kind::NoAnswer || failed.kind == Kind::LostConnection;
    return {unreadable ? LoadOutcome::Result::Unreadable : LoadOutcome::Result::Unsupported, failed.message};
}

std::unique_ptr<DocumentSource> RunningGameSource(std::unique_ptr<RetroArchLink> link, StateBuffer firstRead)
{
    return std::make_unique<RunningGame>(std::move(link), std::move(firstRead));
}
