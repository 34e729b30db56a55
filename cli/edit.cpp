// quernwick-edit: changes values of the party in a save state from the command line, with the
// window's checks, backup and all-or-nothing save, writing only the parts the edits changed.

#include "RetroArchOption.h"
#include "document/DocumentMessages.h"
#include "document/SaveStateDocument.h"
#include "game/PartyValues.h"
#include "live/RunningGame.h"
#include "support/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdio>

#include <optional>

namespace {

// The window's words for a file it won't open, on one line.
QString LoadRefusal(const LoadOutcome &loaded)
{
    using Result = LoadOutcome::Result;
    switch (loaded.result) {
    case Result::Damaged:
    case Result::Unsupported:
        return loaded.message;
    case Result::Unusable:
        return DocumentMessages::Unusable(QStringLiteral(" "));
    case Result::Unreadable:
        // A running game that does not answer says why.
        return loaded.message.isEmpty() ? DocumentMessages::LoadFailed() : loaded.message;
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
    bool overwriteChangedFile() override
    {
        refusal_ = QStringLiteral("The Save-State has changed from outside the program since it was read.  Nothing "
                                  "was written.");
        return false;
    }
    bool saveWithoutBackup(const QString &reason) override
    {
        refusal_ = QStringLiteral("Quernwick couldn't keep a copy of the save state before overwriting it: %1  "
                                  "Nothing was written.")
                       .arg(reason);
        return false;
    }

    const QString &refusal() const { return refusal_; }

private:
    QString refusal_;
};

QString SaveRefusal(const SaveOutcome &saved, const EditQuestions &questions)
{
    using Result = SaveOutcome::Result;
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
    QString text;
    QString name;
    QString value;
};
std::optional<Edit> Split(const QString &text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    return Edit{text, text.left(equals), text.mid(equals + 1)};
}

}  // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Changes values of the party in a save state and saves it as the editor does:\n"
                       "with a backup, all-or-nothing, and writing only the changed values. An edit\n"
                       "the editor would refuse stops the command with nothing written. With\n"
                       "--retroarch, changes them in the game running in RetroArch.\n\n")
        + PartyValuesHelp().trimmed() + QStringLiteral("\n\n") + RetroArchOptionHelp());
    const QCommandLineOption goodies(QStringLiteral("goodies"),
                                     QStringLiteral("After the edits, do what the editor's Apply goodies does with "
                                                    "its first ticks: HP and MP to their maxima and every ailment "
                                                    "cured, for all three characters."));
    const QCommandLineOption retroarch = RetroArchOption(QStringLiteral("Changes the game running in RetroArch"));
    parser.addOptions({goodies, retroarch});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The save state to change."),
                                 QStringLiteral("FILE"));
    parser.addPositionalArgument(QStringLiteral("EDIT"), QStringLiteral("NAME=VALUE, with a name below."),
                                 QStringLiteral("EDIT..."));
    JoinRetroArchAddress(argc, argv);
    if (const std::optional<int> status = AnswerCommandLine(parser, argc, argv, {retroarch.names().first()}))
        return *status;
    // Looking a host name up takes an application's thread pool.
    const QCoreApplication application(argc, argv);
    QStringList arguments = parser.positionalArguments();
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
    if (arguments.isEmpty() && !parser.isSet(goodies))
        return ReportBadUsage(argv[0], QStringLiteral("Missing EDIT."));
    QList<Edit> edits;
    for (const QString &argument : std::as_const(arguments)) {
        const std::optional<Edit> edit = Split(argument);
        if (!edit)
            return ReportBadUsage(argv[0], QStringLiteral("'%1' is no edit: an edit is NAME=VALUE.").arg(argument));
        edits << *edit;
    }

    if (!game && !QFileInfo::exists(path))
        return ReportRefusal(argv[0], path, MissingFileReason(path));
    SaveStateDocument document;
    const LoadOutcome loaded = game ? document.openRunningGame(*game) : document.open(path);
    if (loaded.result != LoadOutcome::Result::Loaded)
        return ReportRefusal(argv[0], path, LoadRefusal(loaded));

    // Every edit is checked, and every refusal told, before anything is written.
    PartyModel edited = document.party();
    bool refused = false;
    QSet<QString> named;
    for (const Edit &edit : std::as_const(edits)) {
        std::optional<QString> refusal;
        const PartyValue *value = FindPartyValue(edit.name);
        if (!value)
            refusal = QStringLiteral("nothing is named %1 (--help lists the names)").arg(edit.name);
        else if (named.contains(edit.name))
            refusal = QStringLiteral("%1 is given more than once").arg(edit.name);
        else
            refusal = SetFromText(edited, *value, edit.value);
        named.insert(edit.name);
        if (refusal) {
            ReportRefusal(argv[0], path, edit.text + QStringLiteral(": ") + *refusal);
            refused = true;
        }
    }
    if (refused)
        return RefusedStatus;
    // The window's words for a name it won't save.
    for (const Edit &edit : std::as_const(edits)) {
        const PartyValue &value = *FindPartyValue(edit.name);
        const auto who = static_cast<Character>(value.part.index);
        if (value.spelling == ValueSpelling::Name && !NameKeepsCharacter(document.state(), who, edited.character(who).name)) {
            ReportRefusal(argv[0], path,
                          edit.text + QStringLiteral(": the %1's name needs at least three letters")
                                          .arg(ToQString(CharacterTitles[IndexOf(who)])));
            refused = true;
        }
    }
    if (refused)
        return RefusedStatus;
    if (parser.isSet(goodies))
        ApplyGoodies(edited, {});

    const PartyModel read = document.party();
    const std::vector<const PartyValue *> changed = ChangedValues(read, edited);
    if (changed.empty()) {
        ReportRefusal(argv[0], path,
                      game ? QStringLiteral("nothing to change; nothing was written into the game")
                           : QStringLiteral("nothing to change; the file was not written"));
        return 0;
    }
    document.setParty(edited);
    if (game)
        ReportRefusal(argv[0], path, HardcoreModeNotice());
    EditQuestions questions;
    const SaveOutcome saved = document.save(questions, PartyWrites::ChangedValues);
    if (saved.result != SaveOutcome::Result::Saved)
        return ReportRefusal(argv[0], path, SaveRefusal(saved, questions));
    QString told;
    for (const PartyValue *value : changed)
        told += value->name + u' ' + value->text(read) + QStringLiteral(" -> ") + value->text(edited) + u'\n';
    const QByteArray bytes = told.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    // Written, but with something left to do (the game still paused).
    if (!saved.detail.isEmpty())
        ReportRefusal(argv[0], path, saved.detail);
    return FinishStandardOutput(argv[0]) ? 0 : RefusedStatus;
}
