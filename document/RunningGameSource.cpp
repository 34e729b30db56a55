// The game running in RetroArch: its work RAM read and written through the network commands.
// No file, no backup, no Save As; a save writes only the bytes that differ from the reading, as
// the game has run on since.

#include "document/DocumentSource.h"

#include "live/RunningGame.h"

namespace {

QByteArray BytesOf(const StateBuffer &state)
{
    return QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length());
}

class RunningGame : public DocumentSource {
public:
    explicit RunningGame(std::unique_ptr<RetroArchLink> link) : link_(std::move(link)) {}

    SourceAbilities abilities() const override { return {false, false, OutsideChanges::GameRunsOn}; }
    QString path() const override { return {}; }
    QString title() const override { return QStringLiteral("RetroArch: ") + link_->game().contentName; }
    QString subject() const override { return RetroArchSubject(link_->address()); }
    QString describe(const StateBuffer &) const override { return DescribeRunningGame(link_->game()); }

    std::variant<StateBuffer, LoadOutcome> read() override
    {
        StateBuffer state;
        const LiveOutcome read = ReadRunningGame(*link_, state);
        if (read.ok())
            return state;
        using Kind = LiveOutcome::Kind;
        const bool unreadable = read.kind == Kind::NoAnswer || read.kind == Kind::LostConnection;
        return LoadOutcome{unreadable ? LoadOutcome::Result::Unreadable : LoadOutcome::Result::Unsupported,
                           read.message};
    }

    SourceWrite write(const StateBuffer &before, const StateBuffer &after, const QString &) override
    {
        using Result = SaveOutcome::Result;
        using Kind = LiveOutcome::Kind;
        const LiveOutcome outcome = link_->writeWorkRam(BytesOf(before), BytesOf(after));
        if (outcome.kind == Kind::ChangedBack) {
            std::variant<StateBuffer, LoadOutcome> now = read();
            auto *state = std::get_if<StateBuffer>(&now);
            return {{Result::ChangedBack, {}}, state ? std::optional(std::move(*state)) : std::nullopt};
        }
        if (!outcome.ok() && outcome.kind != Kind::NotResumed)
            return {{Result::WriteFailed, outcome.message}, std::nullopt};
        // Written, but the game still paused: said beside the success.
        return {{Result::Saved, outcome.message}, after};
    }

    std::optional<QString> refusesTarget(const StateBuffer &, const QString &) const override
    {
        return QStringLiteral("A running game is saved into itself.");
    }

    bool isRewrittenAndWhole(const std::optional<FileTime> &) const override { return false; }

private:
    std::unique_ptr<RetroArchLink> link_;
};

}  // namespace

std::unique_ptr<DocumentSource> RunningGameSource(std::unique_ptr<RetroArchLink> link)
{
    return std::make_unique<RunningGame>(std::move(link));
}
