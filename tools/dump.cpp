// quernwick-dump: prints every field of a save state as the editor reads it, with the
// party flags and status words, as text or as JSON.

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/ZSTproc.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <new>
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
    // StateFileSize gives a negative value when the file cannot be taken as a save state;
    // otherwise the value sizes the buffer that LoadStateFile fills.
    const std::int32_t size = StateFileSize(path);
    if (size < 0) {
        Err() << "quernwick-dump: cannot open " << path << " as a save state" << Qt::endl;
        return std::nullopt;
    }
    // A large size can make the buffer allocation throw std::bad_alloc, which is caught so the
    // tool prints a message and returns no state instead of terminating.
    try {
        StateBuffer buffer(size);
        if (LoadStateFile(path, buffer))
            return buffer;
        Err() << "quernwick-dump: cannot read " << path << " (unreadable, or changed while read)" << Qt::endl;
    } catch (const std::bad_alloc &) {
        Err() << "quernwick-dump: not enough memory to read " << path << Qt::endl;
    }
    return std::nullopt;
}

QString StatusHex(std::uint16_t word)
{
    // Renders the word as four upper-case hex digits: 0x2A gives "2a", then "2A", then "002A", so
    // the result is "0x002A".
    return QStringLiteral("0x") + QString::number(word, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

void PrintText(const StateBuffer &state)
{
    QTextStream out(stdout);
    // Fields are numbered from 1 to FieldCount inclusive, while characters are numbered from 0.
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
    // JSON keys must be strings, so each field number becomes its decimal text; QJsonObject orders
    // keys as strings, so "10" precedes "2".
    for (int field = 1; field <= FieldCount; ++field)
        fields.insert(QString::number(field), GetFieldText(state, field));
    QJsonArray present;
    QJsonArray status;
    for (int c = 0; c < CharacterCount; ++c) {
        present.append(IsCharacterPresent(state, c));
        // Status words go into the JSON as plain numbers, not as the hex text that PrintText uses.
        status.append(ReadWordAt(state, StatusWordAddress(c)));
    }
    const QJsonObject root{{QStringLiteral("fields"), fields},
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
    // --json counts only as the first argument; "FILE --json" leaves two arguments and fails the
    // usage check.
    const bool json = !args.isEmpty() && args.first() == QLatin1String("--json");
    if (json)
        args.removeFirst();
    // A remaining argument starting with '-', such as "--help", gets the usage message and exit
    // code 2 instead of being read as a file name.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        Err() << "usage: quernwick-dump [--json] FILE" << Qt::endl;
        return BadUsage;
    }
    const std::optional<StateBuffer> state = ReadState(args.first());
    // ReadState has already printed the reason, so only the exit code is left to give.
    if (!state)
        return ReadFailed;
    if (json)
        PrintJson(*state);
    else
        PrintText(*state);
    return 0;
}
