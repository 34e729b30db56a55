#include "state/ZSTproc.h"
#include "state/ZSTprocInternal.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <limits>

// This platform has no sharing modes, and we take no advisory locks instead: the emulator
// takes none, so a lock would keep nobody out. A save replaces the whole file in one step,
// so a reader never sees half a state, and a load refuses a file whose length is not the
// one it was sized for, which catches a file rewritten in between.

namespace {

// Buffer position of the width bytes at a work-RAM address, or -1 when they do not all
// lie inside the work RAM and the buffer. Work RAM starts at address 0: a negative address
// lies outside it even where the file has header bytes. 64-bit arithmetic keeps huge
// addresses harmless.
std::int64_t PositionOf(const StateBuffer &buffer, std::int32_t address, int width)
{
    const std::int64_t position = std::int64_t{buffer.wram.offset} + address;
    if (address < 0 || std::int64_t{address} + width > buffer.wram.length || position + width > buffer.length())
        return -1;
    return position;
}

std::uint32_t ByteAt(const StateBuffer &buffer, std::int64_t position)
{
    return buffer.bytes[static_cast<std::size_t>(position)];
}

void StoreByte(StateBuffer &buffer, std::int64_t position, std::uint32_t value)
{
    buffer.bytes[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(value & 0xFFu);
}

// Pipes and devices would block or have no length; a save state is a regular file.
bool IsRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

}  // namespace

bool WriteAllBytes(QIODevice &device, QByteArrayView bytes)
{
    return device.write(bytes.data(), bytes.size()) == bytes.size();
}

bool LoadStateFile(const QString &path, StateBuffer &buffer)
{
    if (!IsRegularFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != buffer.length())
        return false;

    char *const out = reinterpret_cast<char *>(buffer.bytes.data());
    const qint64 wanted = buffer.length();
    qint64 done = 0;
    while (done < wanted) {
        const qint64 got = file.read(out + done, wanted - done);
        if (got <= 0)
            return false;
        done += got;
    }
    // Bytes beyond the expected length mean the file grew while it was read.
    char beyond = 0;
    return file.read(&beyond, 1) == 0;
}

bool SaveFileBytes(const QString &path, QByteArrayView bytes, const StateBytesWriter &writeBytes,
                   bool overwriteInPlace, QString *reason)
{
    // QSaveFile writes a new file beside the old one and renames it over the old one on
    // commit; it follows a symbolic link to its target and keeps the file's permissions.
    // Without a commit the new file is discarded and the old one stays as it was.
    QSaveFile file(path);
    file.setDirectWriteFallback(overwriteInPlace);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    // A write cut short by a full disk leaves the device with no words for it, so the
    // system's own are taken from the failing call.
    errno = 0;
    if (writeBytes(file, bytes) && file.commit())
        return true;
    if (reason)
        *reason = errno != 0 ? qt_error_string(errno) : file.errorString();
    return false;
}

bool SaveStateFileWith(const QString &path, const StateBuffer &buffer, std::int32_t count,
                       const StateBytesWriter &writeBytes)
{
    if (count < 0 || count > buffer.length())
        return false;
    return SaveFileBytes(path, QByteArrayView(reinterpret_cast<const char *>(buffer.bytes.data()), count), writeBytes);
}

bool SaveStateFile(const QString &path, const StateBuffer &buffer, std::int32_t count)
{
    return SaveStateFileWith(path, buffer, count, WriteAllBytes);
}

std::int32_t StateFileSize(const QString &path)
{
    if (!IsRegularFile(path))
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(size);
}

std::uint8_t ReadByteAt(const StateBuffer &buffer, std::int32_t address)
{
    const std::int64_t p = PositionOf(buffer, address, 1);
    return p < 0 ? 0 : static_cast<std::uint8_t>(ByteAt(buffer, p));
}

std::uint16_t ReadWordAt(const StateBuffer &buffer, std::int32_t address)
{
    const std::int64_t p = PositionOf(buffer, address, 2);
    return p < 0 ? 0 : static_cast<std::uint16_t>(ByteAt(buffer, p) | ByteAt(buffer, p + 1) << 8);
}

std::uint32_t Read24At(const StateBuffer &buffer, std::int32_t address)
{
    const std::int64_t p = PositionOf(buffer, address, 3);
    if (p < 0)
        return 0;
    return ByteAt(buffer, p) | ByteAt(buffer, p + 1) << 8 | ByteAt(buffer, p + 2) << 16;
}

std::uint32_t ReadLongAt(const StateBuffer &buffer, std::int32_t address)
{
    const std::int64_t p = PositionOf(buffer, address, 4);
    if (p < 0)
        return 0;
    return ByteAt(buffer, p) | ByteAt(buffer, p + 1) << 8 | ByteAt(buffer, p + 2) << 16
           | ByteAt(buffer, p + 3) << 24;
}

bool WriteByteAt(StateBuffer &buffer, std::int32_t address, std::uint8_t value)
{
    const std::int64_t p = PositionOf(buffer, address, 1);
    if (p < 0)
        return false;
    StoreByte(buffer, p, value);
    return true;
}

bool WriteWordAt(StateBuffer &buffer, std::int32_t address, std::uint16_t value)
{
    const std::int64_t p = PositionOf(buffer, address, 2);
    if (p < 0)
        return false;
    StoreByte(buffer, p, value);
    StoreByte(buffer, p + 1, value >> 8u);
    return true;
}

bool Write24At(StateBuffer &buffer, std::int32_t address, std::uint32_t value)
{
    const std::int64_t p = PositionOf(buffer, address, 3);
    if (p < 0)
        return false;
    StoreByte(buffer, p, value);
    StoreByte(buffer, p + 1, value >> 8u);
    StoreByte(buffer, p + 2, value >> 16u);
    return true;
}

bool WriteLongAt(StateBuffer &buffer, std::int32_t address, std::uint32_t value)
{
    const std::int64_t p = PositionOf(buffer, address, 4);
    if (p < 0)
        return false;
    StoreByte(buffer, p, value);
    StoreByte(buffer, p + 1, value >> 8u);
    StoreByte(buffer, p + 2, value >> 16u);
    StoreByte(buffer, p + 3, value >> 24u);
    return true;
}
