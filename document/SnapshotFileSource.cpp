// A save-state file of any emulator Quernwick reads: backed up before a save, watched for the
// emulator rewriting it, and written by Save As over another state of its kind.

#include "document/DocumentMessages.h"
#include "document/DocumentSource.h"

#include "game/FieldAccess.h"

#include <QFileInfo>

namespace {

class SnapshotFile : public DocumentSource {
public:
    explicit SnapshotFile(QString path) : path_(std::move(path)) {}

    SourceAbilities abilities() const override { return {true, true, OutsideChanges::FileRewritten}; }
    QString path() const override { return path_; }
    QString title() const override { return ReadablePath(QFileInfo(path_).fileName()); }
    QString subject() const override { return path_; }
    QString describe(const StateBuffer &state) const override { return state.format.describe(); }

    std::variant<StateBuffer, LoadOutcome> read() override
    {
        using Result = LoadOutcome::Result;
        StateReading reading = ReadSaveState(path_);
        if (reading.state) {
            if (std::optional<QString> what = DocumentMessages::TooShortForAnyState(*reading.state))
                return LoadOutcome{Result::Unsupported, *what};
            return std::move(*reading.state);
        }
        switch (reading.problem.kind) {
        // The system does not say why a file could not be read whole: the message is the window's.
        case StateProblem::Kind::Unreadable: return LoadOutcome{Result::Unreadable, {}};
        case StateProblem::Kind::Damaged: return LoadOutcome{Result::Damaged, reading.problem.message};
        case StateProblem::Kind::Unsupported: break;
        }
        return LoadOutcome{Result::Unsupported, reading.problem.message};
    }

    SourceWrite write(const StateBuffer &, const StateBuffer &after, const QString &target) override
    {
        QString reason;
        if (!WriteSaveState(target, after, &reason))
            return {{SaveOutcome::Result::WriteFailed, reason}, std::nullopt};
        path_ = target;
        return {{SaveOutcome::Result::Saved, {}}, after};
    }

    std::optional<QString> refusesTarget(const StateBuffer &state, const QString &target) const override
    {
        const StateReading reading = ReadSaveState(target);
        if (!reading.state) {
            if (reading.problem.kind == StateProblem::Kind::Unreadable)
                return DocumentMessages::CantBeRead();
            return reading.problem.message;
        }
        const StateFormat &found = reading.state->format;
        // Content no format claims is read as a ZSNES state; only one with the game in it is one.
        if (found.version.isEmpty() && !IsCharacterPresent(*reading.state, 0))
            return QStringLiteral("It holds no save state Quernwick knows.");
        if (!SameKindOfState(state.format, found))
            return QStringLiteral("It holds a %1 state.").arg(found.describe());
        return std::nullopt;
    }

    bool isRewrittenAndWhole(const std::optional<FileTime> &since) const override
    {
        return IsRewrittenAndWhole(path_, since);
    }

private:
    QString path_;
};

}  // namespace

std::unique_ptr<DocumentSource> SnapshotFileSource(const QString &path)
{
    return std::make_unique<SnapshotFile>(path);
}
