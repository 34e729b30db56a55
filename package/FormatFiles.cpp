// Fills a file of the package from the table of the files Quernwick opens (state/FileFormats.h):
// each {{marker}} of TEMPLATE becomes what the table says, written to OUTPUT. A marker alone on
// its line gives every line of a longer text that line's indentation. With --wrap COLUMNS, every
// paragraph is then wrapped to that width (the package's description).
//
//   quernwick-format-files [--wrap COLUMNS] TEMPLATE OUTPUT

#include "state/FileFormats.h"
#include "support/Support.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamWriter>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text);
}

QStringList Split(std::string_view list)
{
    return Text(list).split(u';', Qt::SkipEmptyParts);
}

bool HasMimeType(const FileFormat &format)
{
    return !format.mimeType.empty();
}

QStringList ClaimedEmulators()
{
    QStringList emulators;
    for (const FileFormat &format : FileFormats()) {
        if (HasMimeType(format) && !emulators.contains(Text(format.emulator)))
            emulators << Text(format.emulator);
    }
    return emulators;
}

// Bytes as a MIME description's string match writes them: the unprintable ones as octal escapes.
QString MagicValue(std::string_view bytes)
{
    QString value;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code > 0x7E || byte == '\\')
            value += QStringLiteral("\\%1").arg(code, 3, 8, QLatin1Char('0'));
        else
            value += QLatin1Char(byte);
    }
    return value;
}

QString MimeTypeElements()
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    for (const FileFormat &format : FileFormats()) {
        if (!HasMimeType(format))
            continue;
        writer.writeStartElement(QStringLiteral("mime-type"));
        writer.writeAttribute(QStringLiteral("type"), Text(format.mimeType));
        writer.writeTextElement(QStringLiteral("comment"), Text(format.mimeComment));
        writer.writeStartElement(QStringLiteral("magic"));
        writer.writeAttribute(QStringLiteral("priority"), QString::number(format.magicPriority));
        for (const std::string_view magic : format.magic) {
            if (magic.empty())
                continue;
            writer.writeEmptyElement(QStringLiteral("match"));
            writer.writeAttribute(QStringLiteral("type"), QStringLiteral("string"));
            writer.writeAttribute(QStringLiteral("offset"), QStringLiteral("0"));
            writer.writeAttribute(QStringLiteral("value"), MagicValue(magic));
        }
        writer.writeEndElement();
        for (const QString &glob : Split(format.globs)) {
            writer.writeEmptyElement(QStringLiteral("glob"));
            writer.writeAttribute(QStringLiteral("pattern"), glob);
        }
        writer.writeEndElement();
    }
    return xml.trimmed();
}

// Each claimed format's text, one after the other.
QString OfClaimed(const std::function<QString(const FileFormat &)> &each)
{
    QString joined;
    for (const FileFormat &format : FileFormats()) {
        if (HasMimeType(format))
            joined += each(format);
    }
    return joined;
}

const std::map<QString, std::function<QString()>> &Markers()
{
    static const std::map<QString, std::function<QString()>> markers{
        // "ZSNES, snes9x, RetroArch (snes9x and bsnes-mercury cores), ... and Mednafen 1.29 (...)"
        {QStringLiteral("save state emulators"), SaveStateEmulators},
        // "Secret of Mana saves (*.srm, *.ram) of every emulator and flash cartridge"
        {QStringLiteral("game saves"), GameSavesInWords},
        // The save states and the game's own saves, as the programs' help says it.
        {QStringLiteral("opened files"), OpenedFilesInWords},
        // The emulators whose files the desktop opens with Quernwick: "ZSNES, snes9x, ... and Mednafen".
        {QStringLiteral("claimed emulators"), [] { return ListInWords(ClaimedEmulators()); }},
        // A desktop entry's keywords: "ZSNES;snes9x;...;Mednafen;".
        {QStringLiteral("claimed emulator keywords"), [] { return ClaimedEmulators().join(u';') + u';'; }},
        // A desktop entry's MimeType list.
        {QStringLiteral("mime types"),
         [] { return OfClaimed([](const FileFormat &f) { return Text(f.mimeType) + u';'; }); }},
        // The shared MIME database's description of each type.
        {QStringLiteral("mime type elements"), MimeTypeElements},
        // An AppStream component's media types, one a line.
        {QStringLiteral("media types"),
         [] {
             return OfClaimed([](const FileFormat &f) {
                        return QStringLiteral("<mediatype>%1</mediatype>\n").arg(Text(f.mimeType));
                    })
                 .trimmed();
         }},
    };
    return markers;
}

// The template with its markers filled in; a marker the table has no text for is an error.
std::optional<QString> Filled(const QString &text, QString *problem)
{
    static const QRegularExpression marker(QStringLiteral("^([ \\t]*)(.*?)\\{\\{([^}]*)\\}\\}"),
                                           QRegularExpression::MultilineOption);
    QString filled = text;
    for (QRegularExpressionMatch match = marker.match(filled); match.hasMatch(); match = marker.match(filled)) {
        const auto found = Markers().find(match.captured(3));
        if (found == Markers().end()) {
            *problem = QStringLiteral("no such marker: {{%1}}").arg(match.captured(3));
            return std::nullopt;
        }
        QString replacement = found->second();
        // Only a marker alone on its line lends its indentation to the lines that follow.
        if (match.captured(2).isEmpty())
            replacement.replace(u'\n', u'\n' + match.captured(1));
        filled.replace(match.capturedEnd(2), match.capturedEnd(0) - match.capturedEnd(2), replacement);
    }
    return filled;
}

QString Wrapped(const QString &text, qsizetype columns)
{
    QStringList paragraphs;
    for (const QString &paragraph : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        paragraphs << WordWrapped(paragraph.simplified(), columns).trimmed();
    return paragraphs.join(QStringLiteral("\n\n")) + u'\n';
}

int Fail(const QString &message)
{
    std::fprintf(stderr, "quernwick-format-files: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    qsizetype columns = 0;
    const QString usage = QStringLiteral("usage: quernwick-format-files [--wrap COLUMNS] TEMPLATE OUTPUT");
    if (arguments.size() == 4 && arguments.first() == QLatin1String("--wrap")) {
        columns = arguments.at(1).toInt();
        if (columns <= 0)
            return Fail(usage);
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 2)
        return Fail(usage);

    QFile templateFile(arguments.at(0));
    if (!templateFile.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(templateFile.fileName(), templateFile.errorString()));
    QString problem;
    std::optional<QString> text = Filled(QString::fromUtf8(templateFile.readAll()), &problem);
    if (!text)
        return Fail(QStringLiteral("%1: %2").arg(templateFile.fileName(), problem));
    if (columns > 0)
        text = Wrapped(*text, columns);

    QSaveFile output(arguments.at(1));
    if (!output.open(QIODevice::WriteOnly) || output.write(text->toUtf8()) < 0 || !output.commit())
        return Fail(QStringLiteral("%1: %2").arg(output.fileName(), output.errorString()));
    return 0;
}
