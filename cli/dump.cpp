// quernwick-dump: prints the format of a save state and every field as the editor reads
// it, with the party flags and status words, as text or as JSON.

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/StateFile.h"
#include "support/CommandLine.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

constexpr int ReadFailed = 1;

QTextStream &Err()
{
    static QTextStream stream(stderr);
    return stream;
}

std::optional<StateBuffer> ReadState(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        Err() << "quernwick-dump: no such file: " << path << Qt::endl;
        return std::nullopt;
    }
    StateReading reading = ReadSaveState(path);
    if (reading.state)
        return std::move(reading.state);
    if (reading.problem.kind == StateProblem::Kind::Unreadable)
        Err() << "quernwick-dump: cannot read " << path << " (unreadable, or changed while read)" << Qt::endl;
    else
        Err() << "quernwick-dump: " << path << ": " << reading.problem.message << Qt::endl;
    return std::nullopt;
}

QString StatusHex(std::uint16_t word)
{
    return QStringLiteral("0x") + QString::number(word, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

void PrintText(const StateBuffer &state)
{
    QTextStream out(stdout);
    out << "format " << state.format.describe() << '\n';
    for (int field = 1; field <= FieldCount; ++field)
        out << field << '\t' << GetFieldText(state, field) << '\n';
    for (int c = 0; c < CharacterCount; ++c)
        out << "present " << c << ' ' << (IsCharacterPresent(state, c) ? "true" : "false") << '\n';
    for (int c = 0; c < CharacterCount; ++c)
        out << "status " << c << ' ' << StatusHex(ReadWordAt(state, StatusWordAddress(c))) << '\n';
}

void PrintJson(const StateBuffer &state)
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
    const QJsonObject root{{QStringLiteral("format"), state.format.describe()},
                           {QStringLiteral("fields"), fields},
                           {QStringLiteral("present"), present},
                           {QStringLiteral("status"), status}};
    QTextStream(stdout) << QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the format of a save state and every field of the game as the editor reads it."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Prints JSON in place of text."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The save state to read."),
                                 QStringLiteral("FILE"));
    if (const std::optional<int> status = AnswerCommandLine(parser, argc, argv))
        return *status;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return ReportBadUsage(argv[0], QStringLiteral("Missing FILE."));
    if (files.size() > 1)
        return ReportBadUsage(argv[0], QStringLiteral("Unexpected argument '%1'.").arg(files.at(1)));
    const std::optional<StateBuffer> state = ReadState(files.first());
    if (!state)
        return ReadFailed;
    if (parser.isSet(json))
        PrintJson(*state);
    else
        PrintText(*state);
    return 0;
}
