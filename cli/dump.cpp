// quernwick-dump: prints the format of a save state and every field as the editor reads
// it, with the party flags and status words, as text or as JSON.

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/StateFile.h"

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
constexpr int BadUsage = 2;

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
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool json = !args.isEmpty() && args.first() == QLatin1String("--json");
    if (json)
        args.removeFirst();
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        Err() << "usage: quernwick-dump [--json] FILE" << Qt::endl;
        return BadUsage;
    }
    const std::optional<StateBuffer> state = ReadState(args.first());
    if (!state)
        return ReadFailed;
    if (json)
        PrintJson(*state);
    else
        PrintText(*state);
    return 0;
}
