// quernwick-edit: changes values of the party in a save state from the command line, with the
// window's checks, backup and all-or-nothing save, writing only the parts the edits changed.

#include "PartyValues.h"

#include "document/DocumentMessages.h"
#include "document/SaveStateDocument.h"
#include "support/CommandLine.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>
#include <vector>

namespace {

constexpr int Refused = 1;

QTextStream &Err()
{
    static QTextStream stream(stderr);
    return stream;
}

int Refuse(const QString &subject, const QString &reason)
{
    Err() << "quernwick-edit: " << subject << ": " << reason << Qt::endl;
    return Refused;
}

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
    case Result::Loaded:
    case Result::Unreadable:
    case Result::Busy:
        break;
    }
    return DocumentMessages::LoadFailed();
}

// A save answers no question: a file written by someone else since it was read, or a backup
// that can't be made, stops it with nothing written.
class EditQuestions : public SaveQuestions {
public:
    EditQuestions(const PartyModel &edited, const std::vector<const PartyValue *> &changed)
        : edited_(edited), changed_(changed)
    {
    }

    bool overwriteChangedFile() override
    {
        refusal_ = QStringLiteral("The Save-State has changed from outside the program since it was read.  Nothing "
                                  "was written.");
        return false;
    }
    void putEdits(StateBuffer &state) override
    {
        for (const PartyValue *value : changed_)
            value->write(edited_, state);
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
    const PartyModel &edited_;
    const std::vector<const PartyValue *> &changed_;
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
    case Result::Saved:
    case Result::OtherFamily:
    case Result::WriteFailed:
    case Result::Busy:
        break;
    }
    return DocumentMessages::WriteFailed(saved.detail, QStringLiteral(" "));
}

}  // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Changes values of the party in a save state and saves it as the editor does:\n"
                       "with a backup, all-or-nothing, and writing only the changed values. An edit\n"
                       "the editor would refuse stops the command with nothing written.\n\n")
        + PartyValuesHelp().trimmed());
    const QCommandLineOption goodies(QStringLiteral("goodies"),
                                     QStringLiteral("After the edits, do what the editor's Apply goodies does with "
                                                    "its first ticks: HP and MP to their maxima and every ailment "
                                                    "cured, for all three characters."));
    parser.addOption(goodies);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The save state to change."),
                                 QStringLiteral("FILE"));
    parser.addPositionalArgument(QStringLiteral("EDIT"), QStringLiteral("NAME=VALUE, with a name below."),
                                 QStringLiteral("EDIT..."));
    if (const std::optional<int> status = AnswerCommandLine(parser, argc, argv))
        return *status;
    QStringList edits = parser.positionalArguments();
    if (edits.isEmpty())
        return ReportBadUsage(argv[0], QStringLiteral("Missing FILE."));
    const QString path = edits.takeFirst();
    if (edits.isEmpty() && !parser.isSet(goodies))
        return ReportBadUsage(argv[0], QStringLiteral("Missing EDIT."));

    if (!QFileInfo::exists(path))
        return Refuse(path, QStringLiteral("no such file"));
    SaveStateDocument document;
    const LoadOutcome loaded = document.open(path);
    if (loaded.result != LoadOutcome::Result::Loaded)
        return Refuse(path, LoadRefusal(loaded));

    const PartyModel read = PartyModel::Read(document.state());
    PartyModel edited = read;
    // Every edit is checked, and every refusal told, before anything is written.
    bool refused = false;
    for (const QString &edit : std::as_const(edits)) {
        if (const std::optional<QString> refusal = ApplyEdit(edited, edit, document.state())) {
            Refuse(edit, *refusal);
            refused = true;
        }
    }
    if (refused)
        return Refused;
    if (parser.isSet(goodies))
        edited.applyGoodies({});

    std::vector<const PartyValue *> changed;
    for (const PartyValue &value : PartyValues())
        if (value.show(edited) != value.show(read))
            changed.push_back(&value);
    QTextStream out(stdout);
    if (changed.empty()) {
        out << path << ": nothing to change; the file was not written\n";
        return 0;
    }
    EditQuestions questions(edited, changed);
    const SaveOutcome saved = document.save(questions);
    if (saved.result != SaveOutcome::Result::Saved)
        return Refuse(path, SaveRefusal(saved, questions));
    for (const PartyValue *value : changed)
        out << value->name << ' ' << value->show(read) << " -> " << value->show(edited) << '\n';
    return 0;
}
