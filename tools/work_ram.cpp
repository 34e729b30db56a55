// quernwick-work-ram: a save state's work RAM read or written through the editor's own
// reading and saving, for the scripts that check states on the real emulators.
//   quernwick-work-ram get FILE OUT           writes the state's 131072 bytes of work RAM to OUT
//   quernwick-work-ram set FILE IN            makes IN's 131072 bytes the state's work RAM and
//                                             saves FILE in its layers
//   quernwick-work-ram put FILE ADDRESS HEX   stores the bytes at the work-RAM address
//                                             (0 is 7E:0000) and saves FILE in its layers

#include "state/StateFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

constexpr std::int32_t WorkRamLength = 131072;

int Fail(const QString &message)
{
    QTextStream(stderr) << "quernwick-work-ram: " << message << Qt::endl;
    return 1;
}

int Get(const StateBuffer &state, const QString &out)
{
    QByteArray workRam(WorkRamLength, '\0');
    for (std::int32_t address = 0; address < WorkRamLength; ++address)
        workRam[address] = static_cast<char>(ReadByteAt(state, address));
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(workRam) != workRam.size())
        return Fail(QStringLiteral("cannot write ") + out);
    return 0;
}

// Stores the bytes from the work-RAM address on and saves the state in its layers.
int Store(StateBuffer state, const QString &path, std::int32_t at, const QByteArray &bytes)
{
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        if (!WriteByteAt(state, at + static_cast<std::int32_t>(k), static_cast<std::uint8_t>(bytes[k])))
            return Fail(QStringLiteral("%1 lies outside work RAM").arg(at + k));
    }
    QString reason;
    if (!WriteSaveState(path, state, &reason))
        return Fail(QStringLiteral("cannot save %1: %2").arg(path, reason));
    return 0;
}

int Set(StateBuffer state, const QString &path, const QString &in)
{
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read ") + in);
    const QByteArray workRam = file.readAll();
    if (workRam.size() != WorkRamLength)
        return Fail(QStringLiteral("%1 holds %2 bytes, not %3").arg(in).arg(workRam.size()).arg(WorkRamLength));
    return Store(std::move(state), path, 0, workRam);
}

int Put(StateBuffer state, const QString &path, const QString &address, const QString &hex)
{
    bool ok = false;
    const std::int32_t at = address.toInt(&ok, 0);
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (!ok || bytes.isEmpty() || bytes.size() * 2 != hex.size())
        return Fail(QStringLiteral("give an address and an even number of hex digits"));
    return Store(std::move(state), path, at, bytes);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads or writes a save state's work RAM."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("get FILE OUT, set FILE IN, or put FILE ADDRESS HEX"));
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    const bool get = arguments.size() == 3 && command == QLatin1String("get");
    const bool set = arguments.size() == 3 && command == QLatin1String("set");
    const bool put = arguments.size() == 4 && command == QLatin1String("put");
    if (!get && !set && !put)
        parser.showHelp(2);

    StateReading reading = ReadSaveState(arguments[1]);
    if (!reading.state)
        return Fail(arguments[1] + QStringLiteral(": ") + reading.problem.message);
    if (get)
        return Get(*reading.state, arguments[2]);
    if (set)
        return Set(std::move(*reading.state), arguments[1], arguments[2]);
    return Put(std::move(*reading.state), arguments[1], arguments[2], arguments[3]);
}
