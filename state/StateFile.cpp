/*
 * Reads a save state whole and decodes it, writes it back in the layers it came in, and checks the
 * file on disk for writability and for a newer, finished rewrite. ReadSaveState sizes a buffer
 * with StateFileSize, fills it with LoadStateFile and passes the bytes to DecodeState.
 * WriteSaveState either writes the bytes as they are or first runs them through EncodeState, then
 * replaces the file with WriteAllOrNothing. IsRewrittenAndWhole combines FileAge with a fresh
 * ReadSaveState, so a caller can tell when the emulator has finished writing the file.
 */
#include "state/StateFile.h"

#include "state/AllOrNothingWrite.h"

#include <QFile>

#include <new>
#include <system_error>

namespace {

StateReading Unreadable(const QString &path)
{
    // A folder can be read no better later: it is no file at all.
    std::error_code error;
    // Only a folder is reported as Unsupported; every other failure is Unreadable. The error_code
    // overload means a failed check counts as "not a folder" rather than throwing.
    if (std::filesystem::is_directory(FileSystemPath(path), error))
        return {std::nullopt, {StateProblem::Kind::Unsupported, QStringLiteral("a folder, not a file")}, std::nullopt};
    return {std::nullopt, {StateProblem::Kind::Unreadable, QStringLiteral("The file can't be read.")}, std::nullopt};
}

}  // namespace

StateReading ReadSaveState(const QString &path)
{
    // A negative size covers a missing file, one that is not a regular file, one that cannot be
    // opened, and one larger than 2^31-1 bytes.
    const std::int32_t size = StateFileSize(path);
    if (size < 0)
        return Unreadable(path);
    StateBuffer file;
    try {
        file = StateBuffer(size);
    } catch (const std::bad_alloc &) {
        // A file far larger than any save state: as unreadable as a locked one.
        return Unreadable(path);
    }
    // LoadStateFile refuses a file whose length no longer equals size, so a file that changed
    // after it was measured reads as unreadable.
    if (!LoadStateFile(path, file))
        return Unreadable(path);
    return DecodeState(std::move(file.bytes));
}

bool WriteSaveState(const QString &path, const StateBuffer &state, QString *reason)
{
    // One writer serves both branches, so plain and encoded bytes go through the same
    // all-or-nothing replacement.
    const auto write = [&](const auto &bytes) {
        return WriteAllOrNothing(path,
                             QByteArrayView(reinterpret_cast<const char *>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())),
                             WriteAllBytes, true, reason);
    };
    if (state.format.compression == Compression::None)
        return write(state.bytes);
    const std::vector<std::uint8_t> encoded = EncodeState(state);
    // An empty result from EncodeState is taken as failure and reported as a lack of memory.
    if (encoded.empty()) {
        if (reason)
            *reason = QStringLiteral("There is not enough memory to compress it.");
        return false;
    }
    return write(encoded);
}

bool CanWriteSaveState(const QString &path, QString *reason)
{
    // Opened for writing as it stands, nothing written: the system answers for whoever runs us,
    // as it will for the write.
    std::error_code error;
    // A missing file counts as writable, since the write creates it; an existence check that
    // itself fails also lands here.
    if (!std::filesystem::exists(FileSystemPath(path), error))
        return true;
    QFile file;
    QString why;
    if (OpenExistingFile(file, path, QIODevice::ReadWrite, &why))
        return true;
    if (reason)
        *reason = QStringLiteral("Existing file %1 is not writable: %2").arg(ReadablePath(path), why);
    return false;
}

std::optional<FileTime> FileAge(const QString &path)
{
    const std::filesystem::path file = FileSystemPath(path);
    std::error_code error;
    // A missing path, a folder or a device gives none, as does a failed time lookup below.
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const FileTime time = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return time;
}

bool IsRewrittenAndWhole(const QString &path, const std::optional<FileTime> &since)
{
    const std::optional<FileTime> time = FileAge(path);
    // The time must be strictly later than since: a timestamp equal to since means the file was
    // not rewritten.
    if (!time || (since && *time <= *since))
        return false;
    // The file is read and decoded again; one that cannot be read or decoded does not count as
    // whole.
    const StateReading reading = ReadSaveState(path);
    return reading.state && IsWholeState(*reading.state);
}
