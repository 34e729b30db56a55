// A slot of the game's battery save: read as the game loads it, written into both its copies as
// the game saves it, with everything else in the file kept as it was read, in its layer (plain or
// RetroArch's rzip). The whole file is backed up before a save and watched for the emulator
// rewriting it; Save As writes the whole file, with the edited slot, under a new name or over
// another save of the game.

#include "document/DocumentMessages.h"
#include "document/DocumentSource.h"

#include "state/GameSave.h"

#include <QFileInfo>

namespace {

class GameSaveSlot : public DocumentSource {
public:
    GameSaveSlot(QString path, int slot) : path_(std::move(path)), slot_(slot) {}

    SourceAbilities abilities() const override { return {true, true, OutsideChanges::FileRewritten}; }
    QString path() const override { return path_; }
    QString title() const override
    {
        return QStringLiteral("%1, slot %2").arg(ReadablePath(QFileInfo(path_).fileName())).arg(slot_ + 1);
    }
    QString subject() const override { return path_; }
    QString describe(const StateBuffer &state) const override { return state.format.describe(); }

    std::variant<StateBuffer, LoadOutcome> read() override
    {
        using Result = LoadOutcome::Result;
        const GameSaveFile file = ReadGameSaveFile(path_);
        if (file.problem) {
            if (file.problem->kind == StateProblem::Kind::Unreadable)
                return LoadOutcome{Result::Unreadable, {}};
            return LoadOutcome{Result::Unsupported, file.problem->message};
        }
        if (!TakenCopy(file.bytes, slot_))
            return LoadOutcome{Result::Unsupported, EmptySlotMessage(slot_)};
        return UnpackSlot(file, slot_);
    }

    SourceWrite write(const StateBuffer &, const StateBuffer &after, const QString &target) override
    {
        const StateBytes read = SaveOfSlotState(after);
        std::vector<std::uint8_t> save(read.begin(), read.end());
        PackEditedSlot(save, slot_, after);
        QString reason;
        if (!WriteGameSaveFile(target, save, after.format, &reason))
            return {{SaveOutcome::Result::WriteFailed, reason}, std::nullopt};
        StateBuffer written = after;
        std::copy(save.begin(), save.end(), written.bytes.begin() + SlotWorkRamSize);
        path_ = target;
        return {{SaveOutcome::Result::Saved, {}}, std::move(written)};
    }

    std::optional<QString> refusesTarget(const StateBuffer &, const QString &target) const override
    {
        return DocumentMessages::NoGameSaveToWriteOver(ReadGameSaveFile(target));
    }

    bool isRewrittenAndWhole(const std::optional<FileTime> &since) const override
    {
        const std::optional<FileTime> time = FileAge(path_);
        return time && (!since || *time > *since) && !ReadGameSaveFile(path_).problem;
    }

private:
    QString path_;
    int slot_;
};

}  // namespace

std::unique_ptr<DocumentSource> GameSaveSlotSource(const QString &path, int slot)
{
    return std::make_unique<GameSaveSlot>(path, slot);
}
