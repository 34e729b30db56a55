// quernwick-edit: changes values of the party in a save state, or in a slot of the game's own
// save, from the command line, with the window's checks, backup and all-or-nothing save, writing
// only the parts the edits changed; or puts a save state's party into a slot as a new save.

#include "RetroArchOption.h"
#include "SlotOption.h"
#include "document/DocumentMessages.h"
#include "document/GameSaveSlots.h"
#include "document/SaveStateDocument.h"
#include "game/PartyValues.h"
#include "live/RunningGame.h"
#include "state/FileFormats.h"
#include "support/CommandLine.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <variant>

namespace {

// The window's words for a file it won't open, on one line.
QString LoadRefusal(const LoadOutcome &loaded)
{
    using Result = LoadOutcome::Result;
    // Damaged and Unsupported outcomes carry their own message, while Unusable takes the shared
    // document wording.
    switch (loaded.result) {
    case Result::Damaged:
    case Result::Unsupported:
        return loaded.message;
    case Result::Unusable:
        return DocumentMessages::Unusable(QStringLiteral(" "));
    case Result::Unreadable:
        // A running game that does not answer says why.
        return loaded.message.isEmpty() ? DocumentMessages::LoadFailed() : loaded.message;
    // Loaded and Busy get no wording of their own; they fall to the generic load-failed message
    // below.
    case Result::Loaded:
    case Result::Busy:
        break;
    }
    return DocumentMessages::LoadFailed();
}

// A save answers no question: a file written by someone else since it was read, or a backup
// that can't be made, stops it with nothing written.
class EditQuestions : public SaveQuestions {
public:
    // Declining means a save never overwrites a file changed since it was read. The reason is kept
    // so that SaveRefusal can report it once the save returns Declined.
    bool overwriteChangedFile() override
    {
        refusal_ = QStringLiteral("The Save-State has changed from outside the program since it was read.  Nothing "
                                  "was written.");
        return false;
    }
    // A backup that can't be made aborts the save the same way, with the save's own reason folded
    // into the message.
    bool saveWithoutBackup(const QString &reason) override
    {
        refusal_ = QStringLiteral("Quernwick couldn't keep a copy of the save state before overwriting it: %1  "
                                  "Nothing was written.")
                       .arg(reason);
        return false;
    }

    // Empty until one of the questions has been asked, so it only holds words after a Declined
    // outcome.
    const QString &refusal() const { return refusal_; }

private:
    QString refusal_;
};

QString SaveRefusal(const SaveOutcome &saved, const EditQuestions &questions)
{
    using Result = SaveOutcome::Result;
    // Declined gives this tool's own words from the questions, and Vanished and ChangedBack have
    // shared messages. Every other result falls to the write-failed message with the save's
    // detail; the callers handle Saved and OtherKind before they get here.
    switch (saved.result) {
    case Result::Declined:
        return questions.refusal();
    case Result::Vanished:
        return DocumentMessages::FileGone();
    case Result::ChangedBack:
        return DocumentMessages::ChangedBack(saved.detail);
    case Result::Saved:
    case Result::OtherKind:
    case Result::WriteFailed:
    case Result::Busy:
        break;
    }
    return DocumentMessages::WriteFailed(saved.detail, QStringLiteral(" "));
}

// The edits as NAME and VALUE; a usage error for one that is no NAME=VALUE.
struct Edit {
    // The whole argument as given, kept so that a refusal can quote it.
    QString text;
    QString name;
    QString value;
};
// The value is everything after the first equals sign, so "name=a=b" gives name the value "a=b". A
// leading equals sign, or none at all, is no edit. "gold=" gives an empty value, which the value's
// own check then judges.
std::optional<Edit> Split(const QString &text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    return Edit{text, text.left(equals), text.mid(equals + 1)};
}

// The slot an edit of the game's save changes: the one given, or, when none is, the only one
// that holds a saved game; why not, when there is no such slot.
std::variant<int, QString> SlotToEdit(StateBytes save, std::optional<int> given)
{
    // Slots are counted from 0 here. A given slot must hold a game. When none is given, the one
    // slot holding a game is chosen; otherwise the refusal asks for --slot.
    if (given)
        return TakenCopy(save, *given) ? std::variant<int, QString>(*given) : EmptySlotMessage(*given);
    QStringList held;
    // Overwritten on each taken slot, so it only matters when exactly one slot is taken.
    int only = 0;
    for (int slot = 0; slot < GameSaveSlots; ++slot) {
        if (TakenCopy(save, slot)) {
            held << QString::number(slot + 1);
            only = slot;
        }
    }
    if (held.size() == 1)
        return only;
    // With slots 1 and 3 taken, this reads "it holds saved games in slots 1, 3: give --slot N".
    return QStringLiteral("it holds saved games in slots %1: give --slot N").arg(held.join(QStringLiteral(", ")));
}

// --from, --from-retroarch: the party of a save state, or of the running game, into the slot as
// the game's own save routine would write it.
int PutIntoSlot(const char *argv0, const QString &target, int slot, const QString &from,
                const std::optional<RetroArchAddress> &game)
{
    // The subject of messages about the source: the game's address, or the STATE path.
    const QString source = game ? RetroArchSubject(*game) : from;
    // Only a file source is checked for existence here; whether a running game answers shows up in
    // the load outcome.
    if (!game && !FileExists(from))
        return ReportRefusal(argv0, from, MissingFileReason());
    SaveStateDocument document;
    const LoadOutcome loaded = game ? document.openRunningGame(*game) : document.open(from);
    // Any outcome but Loaded is refused before the target file is touched.
    if (loaded.result != LoadOutcome::Result::Loaded)
        return ReportRefusal(argv0, source, LoadRefusal(loaded));
    EditQuestions questions;
    const SaveOutcome saved = document.saveIntoGameSave(target, slot, questions, PartyWrites::ChangedValues);
    // OtherKind means the target is not a game save. Its detail is the whole reason, so it skips
    // SaveRefusal.
    if (saved.result == SaveOutcome::Result::OtherKind)
        return ReportRefusal(argv0, target, saved.detail);
    if (saved.result != SaveOutcome::Result::Saved)
        return ReportRefusal(argv0, target, SaveRefusal(saved, questions));
    // What the game will load from the slot now.
    const GameSaveFile written = ReadGameSaveFile(target);
    // The target is read back so that the summary shows what the file now holds. If it can't be
    // read, nothing is printed, but the save still counts as done.
    if (!written.problem)
        PrintToStandardOutput(QStringLiteral("slot %1 %2\n")
                  .arg(slot + 1)
                  .arg(DescribeSlot(SummariseGameSave(written.bytes).perSlot[std::size_t(slot)])));
    // The save has already succeeded, so the exit status depends only on standard output
    // finishing.
    return FinishStandardOutput(argv0) ? 0 : RefusedStatus;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Changes values of the party in a save state and saves it as the editor does:\n"
                       "with a backup, all-or-nothing, and writing only the changed values. An edit\n"
                       "the editor would refuse stops the command with nothing written. With\n"
                       "--retroarch, changes them in the game running in RetroArch.\n\n"
                       "FILE may be the game's own save (the battery file, .srm): --slot N then says\n"
                       "which of its four slots to change, and may be left out when only one holds a\n"
                       "saved game. Both copies of the slot are written as the game writes them, with\n"
                       "their checksum; nothing else in the file changes. With --from STATE (or\n"
                       "--from-retroarch) and --slot N, writes the party of that save state (or of the\n"
                       "running game) into slot N as the game's own save does, the save count and all;\n"
                       "FILE may then be a new file.\n\n")
        + WordWrapped(QStringLiteral("It changes %1.").arg(OpenedFilesInWords()), 79) + u'\n'
        + PartyValuesHelp().trimmed() + QStringLiteral("\n\n") + RetroArchOptionHelp());
    const QCommandLineOption goodies(QStringLiteral("goodies"),
                                     QStringLiteral("After the edits, do what the editor's Apply goodies does with "
                                                    "its first ticks: HP and MP to their maxima and every ailment "
                                                    "cured, for all three characters."));
    const QCommandLineOption retroarch = RetroArchOption(QStringLiteral("Changes the game running in RetroArch"));
    const QCommandLineOption slot = SlotOption(QStringLiteral("Changes slot N"));
    const QCommandLineOption from(
        QStringLiteral("from"),
        QStringLiteral("With --slot, writes the party of this save state into the slot as a new save, after a "
                       "backup of FILE; takes no EDIT."),
        QStringLiteral("STATE"));
    const QCommandLineOption fromRetroArch(
        QStringLiteral("from-retroarch"),
        QStringLiteral("The same as --from, from the game running in RetroArch at HOST:PORT, %1 when none is given.")
            .arg(RetroArchAddress().toString()),
        QStringLiteral("HOST:PORT"));
    parser.addOptions({goodies, retroarch, slot, from, fromRetroArch});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The save state, or the game's save, to change."),
                                 QStringLiteral("FILE"));
    parser.addPositionalArgument(QStringLiteral("EDIT"), QStringLiteral("NAME=VALUE, with a name below."),
                                 QStringLiteral("EDIT..."));
    JoinRetroArchAddress(argc, argv);
    // When this yields a status, the command line has been answered (help, version or a parse
    // error) and the run ends with that status.
    if (const std::optional<int> status =
            AnswerCommandLine(parser, argc, argv, {retroarch.names().first(), fromRetroArch.names().first()},
                              ArgumentBytes::AllKept))
        return *status;
    // Looking a host name up takes an application's thread pool.
    const QCoreApplication application(argc, argv);
    QStringList arguments = parser.positionalArguments();
    std::optional<int> slotNumber;
    // The slot text is parsed here, but its range is checked later, after the usage errors, so
    // that a bad range becomes a refusal about FILE.
    if (parser.isSet(slot)) {
        if (parser.isSet(retroarch))
            return ReportBadUsage(argv[0], QStringLiteral("--slot changes a file, not the running game."));
        slotNumber = ParseSlotNumber(parser.value(slot));
        if (!slotNumber)
            return ReportBadUsage(argv[0], QStringLiteral("--slot takes a number, not '%1'.").arg(parser.value(slot)));
    }
    // The --from mode is checked as a whole and returns before any edit handling: exactly one
    // source, a slot, no --retroarch or --goodies, and FILE with no EDIT.
    if (parser.isSet(from) || parser.isSet(fromRetroArch)) {
        if (parser.isSet(from) && parser.isSet(fromRetroArch))
            return ReportBadUsage(argv[0], QStringLiteral("Give --from or --from-retroarch, not both."));
        if (!slotNumber)
            return ReportBadUsage(argv[0], QStringLiteral("--from needs --slot N: the slot to write."));
        if (parser.isSet(retroarch) || parser.isSet(goodies))
            return ReportBadUsage(argv[0], QStringLiteral("--from writes a whole slot: it takes no --retroarch or "
                                                          "--goodies."));
        if (arguments.isEmpty())
            return ReportBadUsage(argv[0], QStringLiteral("Missing FILE."));
        // The first extra argument is quoted: "FILE gold=5" names 'gold=5'.
        if (arguments.size() > 1)
            return ReportBadUsage(argv[0], QStringLiteral("--from writes a whole slot: it takes no EDIT ('%1').")
                                               .arg(arguments.at(1)));
        std::optional<RetroArchAddress> game;
        if (parser.isSet(fromRetroArch)) {
            QString problem;
            game = ParseRetroArchAddress(parser.value(fromRetroArch), &problem);
            if (!game)
                return ReportBadUsage(argv[0], problem);
        }
        // The range is checked only after every usage check, then the slot is made 0-based: --slot
        // 1 writes index 0.
        if (*slotNumber < 1 || *slotNumber > GameSaveSlots)
            return ReportRefusal(argv[0], arguments.first(), NoSuchSlot(*slotNumber));
        return PutIntoSlot(argv[0], arguments.first(), *slotNumber - 1, parser.value(from), game);
    }
    // With --retroarch no FILE is taken, so every positional argument is an edit. Without it, the
    // first positional argument is FILE.
    std::optional<RetroArchAddress> game;
    if (parser.isSet(retroarch)) {
        QString problem;
        game = ParseRetroArchAddress(parser.value(retroarch), &problem);
        if (!game)
            return ReportBadUsage(argv[0], problem);
    } else if (arguments.isEmpty()) {
        return ReportBadUsage(argv[0], QStringLiteral("Missing FILE."));
    }
    // What the messages are about: the file, or the running game.
    const QString path = game ? RetroArchSubject(*game) : arguments.takeFirst();
    // --goodies alone is a complete request, so EDIT may then be left out.
    if (arguments.isEmpty() && !parser.isSet(goodies))
        return ReportBadUsage(argv[0], QStringLiteral("Missing EDIT."));
    // Every argument is split before anything is opened, so one malformed edit stops the run as a
    // usage error.
    QList<Edit> edits;
    for (const QString &argument : std::as_const(arguments)) {
        const std::optional<Edit> edit = Split(argument);
        if (!edit)
            return ReportBadUsage(argv[0], QStringLiteral("'%1' is no edit: an edit is NAME=VALUE.").arg(argument));
        edits << *edit;
    }

    // Range and existence are checked only now, so any usage error is told ahead of a refusal.
    if (slotNumber && (*slotNumber < 1 || *slotNumber > GameSaveSlots))
        return ReportRefusal(argv[0], path, NoSuchSlot(*slotNumber));
    if (!game && !FileExists(path))
        return ReportRefusal(argv[0], path, MissingFileReason());
    SaveStateDocument document;
    LoadOutcome loaded;
    if (game) {
        loaded = document.openRunningGame(*game);
    } else if (slotNumber || HasGameSaveForm(path)) {
        const GameSaveFile save = ReadGameSaveFile(path);
        // An unreadable save is told with the window's load-failed wording here, not
        // quernwick-dump's own reason.
        if (save.problem)
            return ReportRefusal(argv[0], path,
                                 save.problem->kind == StateProblem::Kind::Unreadable ? DocumentMessages::LoadFailed()
                                                                                       : save.problem->message);
        const std::variant<int, QString> chosen =
            SlotToEdit(save.bytes, slotNumber ? std::optional(*slotNumber - 1) : std::nullopt);
        if (const QString *why = std::get_if<QString>(&chosen))
            return ReportRefusal(argv[0], path, *why);
        // The QString case returned above, so chosen holds an int here.
        loaded = document.openSlot(path, std::get<int>(chosen));
    } else {
        loaded = document.open(path);
    }
    if (loaded.result != LoadOutcome::Result::Loaded)
        return ReportRefusal(argv[0], path, LoadRefusal(loaded));

    // Every edit is checked, and every refusal told, before anything is written.
    PartyModel edited = document.party();
    // Every edit is tried even after a refusal, so one run reports all the bad edits together.
    bool refused = false;
    QSet<QString> named;
    for (const Edit &edit : std::as_const(edits)) {
        std::optional<QString> refusal;
        // There are three refusals, checked in order: an unknown name, a repeated name, or a value
        // the name does not take. Only SetFromText changes edited.
        const PartyValue *value = FindPartyValue(edit.name);
        if (!value)
            refusal = QStringLiteral("nothing is named %1 (--help lists the names)").arg(edit.name);
        else if (named.contains(edit.name))
            refusal = QStringLiteral("%1 is given more than once").arg(edit.name);
        else
            refusal = SetFromText(edited, *value, edit.value);
        // The name is inserted after the check, so its first use is accepted and any later one
        // refused: "gold=1 gold=2" refuses the second.
        named.insert(edit.name);
        if (refusal) {
            ReportRefusal(argv[0], path, edit.text + QStringLiteral(": ") + *refusal);
            refused = true;
        }
    }
    // Nothing has been handed to the document yet; edited is a copy, so returning here leaves the
    // file and the game untouched.
    if (refused)
        return RefusedStatus;
    // The window's words for a name it won't save.
    for (const Edit &edit : std::as_const(edits)) {
        // Every name was found in the loop above, or the run would have returned, so this lookup
        // always finds one.
        const PartyValue &value = *FindPartyValue(edit.name);
        const auto who = static_cast<Character>(value.part.index);
        // Only values spelled as a name are checked, and the check uses the whole new name in
        // edited against the loaded state. A refused name is told with the character's title.
        if (value.spelling == ValueSpelling::Name && !NameKeepsCharacter(document.state(), who, edited.character(who).name)) {
            ReportRefusal(argv[0], path,
                          edit.text + QStringLiteral(": the %1's name needs at least three letters")
                                          .arg(ToQString(CharacterTitles[IndexOf(who)])));
            refused = true;
        }
    }
    if (refused)
        return RefusedStatus;
    // Goodies run after the edits, so HP, MP or ailments set by an edit are overridden with the
    // maxima and cures.
    if (parser.isSet(goodies))
        ApplyGoodies(edited, {});

    // The party as loaded. Comparing it with edited finds the values that really differ, so an
    // edit that sets a value to what it already holds writes nothing.
    const PartyModel read = document.party();
    const std::vector<const PartyValue *> changed = ChangedValues(read, edited);
    if (changed.empty()) {
        ReportRefusal(argv[0], path,
                      game ? QStringLiteral("nothing to change; nothing was written into the game")
                           : QStringLiteral("nothing to change; the file was not written"));
        // Having nothing to change is told, but it is not an error, so the exit status is 0.
        return 0;
    }
    document.setParty(edited);
    // With a running game, this notice is told before the write through the refusal channel,
    // without changing the exit status.
    if (game)
        ReportRefusal(argv[0], path, HardcoreModeNotice());
    EditQuestions questions;
    const SaveOutcome saved = document.save(questions, PartyWrites::ChangedValues);
    // Into a running game part of the edits may have gone in: those are told.
    const bool partly = game && (saved.result == SaveOutcome::Result::ChangedBack
                                 || saved.result == SaveOutcome::Result::WriteFailed);
    // A failed save of a file is refused with nothing written. A running game that took part of
    // the edits falls through, so that what went in is still told.
    if (saved.result != SaveOutcome::Result::Saved && !partly)
        return ReportRefusal(argv[0], path, SaveRefusal(saved, questions));
    QString told;
    // A changed value still among the document's edits after the save was not written, so only
    // values gone from that list are printed, as "NAME OLD -> NEW".
    for (const PartyValue *value : changed) {
        const auto unsaved = std::find_if(document.edits().begin(), document.edits().end(),
                                          [value](const ValueEdit &edit) { return edit.value == value; });
        if (unsaved == document.edits().end())
            told += value->name + u' ' + value->text(read) + QStringLiteral(" -> ") + value->text(edited) + u'\n';
    }
    PrintToStandardOutput(told);
    // Standard output is finished before the refusal, so the values that went in print ahead of
    // the reason; the exit status is the refusal's.
    if (partly) {
        FinishStandardOutput(argv[0]);
        return ReportRefusal(argv[0], path,
                             saved.result == SaveOutcome::Result::ChangedBack ? DocumentMessages::ChangedBack(saved.detail)
                                                                              : saved.detail);
    }
    // Written, but with something left to do (the game still paused).
    if (!saved.detail.isEmpty())
        ReportRefusal(argv[0], path, saved.detail);
    // The save succeeded, so only a failure to finish standard output can turn the status into
    // RefusedStatus.
    return FinishStandardOutput(argv[0]) ? 0 : RefusedStatus;
}
