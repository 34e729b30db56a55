// quernwick-dump: prints the format of a save state and every value of the party by the name
// quernwick-edit writes it with, as text or as JSON; or, with --fields, every numbered field. Of
// the game's own save, what each slot holds, or a slot's values as a state's.

#include "RetroArchOption.h"
#include "SlotOption.h"
#include "document/DocumentMessages.h"
#include "document/GameSaveSlots.h"
#include "game/FieldAccess.h"
#include "game/PartyValues.h"
#include "live/RunningGame.h"
#include "state/FileFormats.h"
#include "state/StateFile.h"
#include "support/CommandLine.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace {

// The state path and the game-save path both use this, so a file whose bytes could not be read in
// one piece is told the same way on either.
QString UnreadableReason()
{
    return QStringLiteral("cannot be read whole (locked, not a file, or changed while it was read)");
}

// Why the file can't be dumped; nothing when it can.
std::optional<QString> Refusal(const QString &path, const StateReading &reading)
{
    // Existence is checked first, so a missing path gets its own reason rather than whatever the
    // reader made of it.
    if (!FileExists(path))
        return MissingFileReason();
    if (!reading.state) {
        // An unreadable file is told in this tool's words; any other problem the reading found,
        // such as a damaged or unsupported format, passes its own message through.
        if (reading.problem.kind == StateProblem::Kind::Unreadable)
            return UnreadableReason();
        return reading.problem.message;
    }
    // What no format claims is read as a ZSNES state, as the editor reads it, when it holds the
    // game; a dump says what a file is, and without the game this one is nothing it knows.
    if (std::optional<QString> tooShort = DocumentMessages::TooShortForAnyState(*reading.state))
        return tooShort;
    // An empty version means no format claimed the file. It is kept only when character 0 is
    // present, so a file that merely parses as a ZSNES state is refused rather than dumped.
    if (reading.state->format.version.isEmpty() && !IsCharacterPresent(*reading.state, 0))
        return QStringLiteral("holds no game of Secret of Mana in play");
    return std::nullopt;
}

// Four upper-case hex digits after 0x: 42 prints as 0x002A. The JSON form gives the plain number
// instead.
QString StatusHex(std::uint16_t word)
{
    return QStringLiteral("0x") + QString::number(word, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// A format line, then one line per value as NAME then its text, in the order PartyValues gives
// them, so a line such as "gold 123456" names what an edit would set.
QString ValuesText(const StateBuffer &state, const QString &format)
{
    const PartyModel party = PartyModel::Read(state);
    QString text = QStringLiteral("format ") + format + u'\n';
    for (const PartyValue &value : PartyValues())
        text += value.name + u' ' + value.text(party) + u'\n';
    return text;
}

QJsonValue JsonOf(const PartyValue &value, const PartyModel &party)
{
    // Numbers stay integers and yes/no values become booleans, with any non-zero number counting
    // as yes. Names, words and ailments break out of the switch and reach the text below, the same
    // text the plain dump prints.
    switch (value.spelling) {
    case ValueSpelling::Number: return QJsonValue(qint64(value.number(party)));
    case ValueSpelling::YesNo: return QJsonValue(value.number(party) != 0);
    case ValueSpelling::Name:
    case ValueSpelling::Word:
    case ValueSpelling::Ailments: break;
    }
    return QJsonValue(value.text(party));
}

// Both the state dump and the slot dump use this, so a slot's values carry the same keys and types
// as a save state's.
QJsonObject ValuesObject(const PartyModel &party)
{
    QJsonObject values;
    for (const PartyValue &value : PartyValues())
        values.insert(value.name, JsonOf(value, party));
    return values;
}

QString ValuesJson(const StateBuffer &state, const QString &format)
{
    const QJsonObject root{{QStringLiteral("format"), format},
                           {QStringLiteral("values"), ValuesObject(PartyModel::Read(state))}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// Every slot of the game's save: who is in the party with their levels and the gold, or empty.
QString SlotsText(const GameSaveFile &save)
{
    // The format line describes the save file as a whole; each slot then gets one line from the
    // game-save summary.
    QString text = QStringLiteral("format ") + save.format.describe() + u'\n';
    for (const SlotSummary &slot : SummariseGameSave(save.bytes).perSlot)
        text += QStringLiteral("slot %1 %2\n").arg(slot.slot + 1).arg(DescribeSlot(slot));
    return text;
}

// Every slot's values, keyed by the slot's number; null for an empty slot.
QString SlotsJson(const GameSaveFile &save)
{
    QJsonObject bySlot;
    for (const SlotSummary &slot : SummariseGameSave(save.bytes).perSlot)
        bySlot.insert(QString::number(slot.slot + 1),
                      slot.taken ? QJsonValue(ValuesObject(slot.party)) : QJsonValue(QJsonValue::Null));
    const QJsonObject root{{QStringLiteral("format"), save.format.describe()}, {QStringLiteral("slots"), bySlot}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// Lists the raw table instead of the named values: fields 1 to FieldCount by number, then each
// character's presence flag and status word, with characters indexed from 0.
QString FieldsText(const StateBuffer &state, const QString &format)
{
    QString text = QStringLiteral("format ") + format + u'\n';
    for (int field = 1; field <= FieldCount; ++field)
        text += QString::number(field) + u'\t' + GetFieldText(state, field) + u'\n';
    for (int c = 0; c < CharacterCount; ++c)
        text += QStringLiteral("present %1 %2\n").arg(c).arg(IsCharacterPresent(state, c) ? "true" : "false");
    for (int c = 0; c < CharacterCount; ++c)
        text += QStringLiteral("status %1 %2\n").arg(c).arg(StatusHex(ReadWordAt(state, StatusWordAddress(c))));
    return text;
}

// Field keys are the numbers written as strings. Presence and status are arrays indexed by
// character, and status is a plain integer here rather than hex.
QString FieldsJson(const StateBuffer &state, const QString &format)
{
    QJsonObject fields;
    for (int field = 1; field <= FieldCount; ++field)
        fields.insert(QString::number(field), GetFieldText(state, field));
    QJsonArray present;
    QJsonArray status;
    for (int c = 0; c < CharacterCount; ++c) {
        present.append(IsCharacterPresent(state, c));
        status.append(ReadWordAt(state, StatusWordAddress(c)));
    }
    const QJsonObject root{{QStringLiteral("format"), format},
                           {QStringLiteral("fields"), fields},
                           {QStringLiteral("present"), present},
                           {QStringLiteral("status"), status}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

}  // namespace

int main(int argc, char *argv[])
{
    // Options are set up first, then the argument checks run in order. After that, one of three
    // readers (running game, game save, save state) fills state and format for the shared printing
    // at the end.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        WordWrapped(QStringLiteral("Prints the format of a save state, or of the game running in RetroArch, and "
                                   "every value of the party, each by the name quernwick-edit takes (gold 123456), "
                                   "as the editor reads them. Of the game's own save (the battery file, .srm): "
                                   "what each of its four slots holds (slot 2 RANDI level 21, gold 123456; slot 3 "
                                   "empty), or with --slot N that slot's values as a save state's. It reads %1.")
                        .arg(OpenedFilesInWords()),
                    79)
        + u'\n' + RetroArchOptionHelp());
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Prints JSON in place of text."));
    const QCommandLineOption fields(QStringLiteral("fields"),
                                    QStringLiteral("Prints every numbered field of the game's table, then who is in "
                                                   "the party and each one's status word, in place of the values."));
    const QCommandLineOption retroarch = RetroArchOption(QStringLiteral("Reads the game running in RetroArch"));
    const QCommandLineOption slot = SlotOption(QStringLiteral("Reads slot N"));
    parser.addOptions({json, fields, retroarch, slot});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The save state, or the game's save, to read."),
                                 QStringLiteral("FILE"));
    // Runs before the parser sees argv, so "--retroarch HOST:PORT" reaches the parser as one word;
    // it may lower argc.
    JoinRetroArchAddress(argc, argv);
    // When this yields a status, the command line has been answered already and the run ends with
    // that status before any file is touched.
    if (const std::optional<int> status = AnswerCommandLine(parser, argc, argv, {retroarch.names().first()},
                                                                     ArgumentBytes::AllKept))
        return *status;
    // Looking a host name up takes an application's thread pool.
    const QCoreApplication application(argc, argv);
    const QStringList files = parser.positionalArguments();
    const bool running = parser.isSet(retroarch);
    // A FILE is required unless --retroarch is set. With --retroarch, the size check below allows
    // no positional argument at all.
    if (files.isEmpty() && !running)
        return ReportBadUsage(argv[0], QStringLiteral("Missing FILE."));
    // A file allows at most one positional argument, and the last extra one is named: "a b c"
    // reports 'c'.
    if (files.size() > (running ? 0 : 1))
        return ReportBadUsage(argv[0], QStringLiteral("Unexpected argument '%1'.").arg(files.last()));
    std::optional<int> slotNumber;
    if (parser.isSet(slot)) {
        // --slot only applies to a battery file, so with the running game it is refused before its
        // value is parsed.
        if (running)
            return ReportBadUsage(argv[0], QStringLiteral("--slot reads a file, not the running game."));
        slotNumber = ParseSlotNumber(parser.value(slot));
        if (!slotNumber)
            return ReportBadUsage(argv[0], QStringLiteral("--slot takes a number, not '%1'.").arg(parser.value(slot)));
        // A well-formed number outside 1 to GameSaveSlots is a refusal about FILE, not a usage
        // error; --slot 5 is told with the slots the save has.
        if (*slotNumber < 1 || *slotNumber > GameSaveSlots)
            return ReportRefusal(argv[0], files.first(), NoSuchSlot(*slotNumber));
    }
    // Every successful path ends here. If standard output cannot be finished, the exit status is
    // RefusedStatus instead of 0.
    const auto print = [&argv](const QString &text) {
        PrintToStandardOutput(text);
        return FinishStandardOutput(argv[0]) ? 0 : RefusedStatus;
    };

    StateBuffer state;
    QString format;
    if (running) {
        QString problem;
        // A bad address is a usage error, told with the problem the address parser wrote.
        const std::optional<RetroArchAddress> address = ParseRetroArchAddress(parser.value(retroarch), &problem);
        if (!address)
            return ReportBadUsage(argv[0], problem);
        RetroArchLink link(*address);
        const LiveOutcome read = OpenRunningGame(link, state);
        // There is no path here, so a failed read is told with the game's address as its subject.
        if (!read.ok())
            return ReportRefusal(argv[0], RetroArchSubject(*address), read.message);
        format = DescribeRunningGame(link.game());
    } else if (const QString &path = files.first();
               FileExists(path) && (slotNumber || HasGameSaveForm(path))) {
        // This branch is taken when --slot is given, or when the file has the game-save form. A
        // missing path falls to the save-state branch, whose Refusal reports it as missing.
        const GameSaveFile save = ReadGameSaveFile(path);
        if (save.problem)
            return ReportRefusal(argv[0], path,
                                 save.problem->kind == StateProblem::Kind::Unreadable ? UnreadableReason()
                                                                                       : save.problem->message);
        // Without --slot, a game save gets the per-slot summary. --fields is refused then, since
        // it prints one state's table and a save holds several.
        if (!slotNumber) {
            if (parser.isSet(fields))
                return ReportRefusal(argv[0], path, QStringLiteral("--fields reads one slot: give --slot N"));
            return print(parser.isSet(json) ? SlotsJson(save) : SlotsText(save));
        }
        // From here slots are 0-based, so --slot 2 reads index 1. An empty slot is refused rather
        // than unpacked.
        if (!TakenCopy(save.bytes, *slotNumber - 1))
            return ReportRefusal(argv[0], path, EmptySlotMessage(*slotNumber - 1));
        // The slot is unpacked into a state buffer so that the field and value printers below
        // treat it exactly as they treat a save state.
        state = UnpackSlot(save, *slotNumber - 1);
        format = state.format.describe();
    } else {
        StateReading reading = ReadSaveState(path);
        // Refusal inspects the reading's state, so it must run before that state is moved out.
        if (const std::optional<QString> refused = Refusal(path, reading))
            return ReportRefusal(argv[0], path, *refused);
        state = std::move(*reading.state);
        format = state.format.describe();
    }
    // --fields and --json combine freely, choosing one of four printers.
    const QString text = parser.isSet(fields)
                             ? (parser.isSet(json) ? FieldsJson(state, format) : FieldsText(state, format))
                             : (parser.isSet(json) ? ValuesJson(state, format) : ValuesText(state, format));
    return print(text);
}
