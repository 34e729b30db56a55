#pragma once
// A save state's file: reading it whole and undoing its layers, writing it back in them,
// its modification time, and whether someone else has rewritten it.

#include "state/FileNames.h"
#include "state/StateCodec.h"

#include <QString>

#include <filesystem>
#include <optional>

using FileTime = std::filesystem::file_time_type;

// The whole file, read in one go and decoded; Unreadable when it could not be read whole
// (missing, locked, not a regular file, changed while it was read, or too large to hold), and
// Unsupported for a folder.
StateReading ReadSaveState(const QString &path);
// Replaces the file with the state in the layers it came in, all or nothing; in a folder
// that can take no new file, writes over the file itself. On failure, reason says why in
// the system's words.
bool WriteSaveState(const QString &path, const StateBuffer &state, QString *reason = nullptr);

// Whether WriteSaveState can replace the file, as far as can be told without writing: the
// file must be writable. On refusal, reason says why in the system's words.
bool CanWriteSaveState(const QString &path, QString *reason = nullptr);

// The last-write time at full precision; none when there is no such regular file.
std::optional<FileTime> FileAge(const QString &path);
// Whether the file was written after since (at any time when since is none) and now holds
// a whole state of its own format, as its emulator leaves it once done writing.
bool IsRewrittenAndWhole(const QString &path, const std::optional<FileTime> &since);
