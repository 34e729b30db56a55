#include "state/ZSTproc.h"
#include "state/AllOrNothingWrite.h"
#include "state/FileNames.h"
#include "state/StateBytes.h"

#include <QFile>

#include <filesystem>
#include <limits>
#include <system_error>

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

// The width bytes at a work-RAM address as a little-endian number; 0 outside.
std::uint32_t ReadAt(const StateBuffer &buffer, std::int32_t address, int width)
{
    const std::int64_t p = PositionOf(buffer, address, width);
    return p < 0 ? 0 : static_cast<std::uint32_t>(LittleEndian(buffer.bytes, static_cast<std::size_t>(p), width));
}

// Stores the low width bytes of value at a work-RAM address; false outside.
bool WriteAt(StateBuffer &buffer, std::int32_t address, int width, std::uint32_t value)
{
    const std::int64_t p = PositionOf(buffer, address, width);
    if (p < 0)
        return false;
    PutLittleEndian(buffer.bytes, static_cast<std::size_t>(p), width, value);
    return true;
}

// Pipes and devices would block or have no length; a save state is a regular file.
bool IsRegularFile(const QString &path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(FileSystemPath(path), error);
}

}  // namespace

bool LoadStateFile(const QString &path, StateBuffer &buffer)
{
    if (!IsRegularFile(path))
        return false;
    QFile file;
    if (!OpenExistingFile(file, path, QIODevice::ReadOnly) || file.size() != buffer.length())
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

bool SaveStateFileWith(const QString &path, const StateBuffer &buffer, std::int32_t count,
                       const FileBytesWriter &writeBytes)
{
    if (count < 0 || count > buffer.length())
        return false;
    return WriteAllOrNothing(path, QByteArrayView(reinterpret_cast<const char *>(buffer.bytes.data()), count), writeBytes);
}

bool SaveStateFile(const QString &path, const StateBuffer &buffer, std::int32_t count)
{
    return SaveStateFileWith(path, buffer, count, WriteAllBytes);
}

std::int32_t StateFileSize(const QString &path)
{
    if (!IsRegularFile(path))
        return -1;
    QFile file;
    if (!OpenExistingFile(file, path, QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(size);
}

std::uint8_t ReadByteAt(const StateBuffer &buffer, std::int32_t address)
{
    return static_cast<std::uint8_t>(ReadAt(buffer, address, 1));
}

std::uint16_t ReadWordAt(const StateBuffer &buffer, std::int32_t address)
{
    return static_cast<std::uint16_t>(ReadAt(buffer, address, 2));
}

std::uint32_t Read24At(const StateBuffer &buffer, std::int32_t address)
{
    return ReadAt(buffer, address, 3);
}

std::uint32_t ReadLongAt(const StateBuffer &buffer, std::int32_t address)
{
    return ReadAt(buffer, address, 4);
}

bool WriteByteAt(StateBuffer &buffer, std::int32_t address, std::uint8_t value)
{
    return WriteAt(buffer, address, 1, value);
}

bool WriteWordAt(StateBuffer &buffer, std::int32_t address, std::uint16_t value)
{
    return WriteAt(buffer, address, 2, value);
}

bool Write24At(StateBuffer &buffer, std::int32_t address, std::uint32_t value)
{
    return WriteAt(buffer, address, 3, value);
}

bool WriteLongAt(StateBuffer &buffer, std::int32_t address, std::uint32_t value)
{
    return WriteAt(buffer, address, 4, value);
}
