#pragma once
// Saving with its writing step passed in, so that a test can make a write fail part of the
// way through; the program passes the plain writer.

#include "state/ZSTproc.h"

#include <QByteArrayView>
#include <QIODevice>

#include <functional>

// Writes all of bytes to device; false when it could not.
using StateBytesWriter = std::function<bool(QIODevice &device, QByteArrayView bytes)>;
// The writer the program uses.
bool WriteAllBytes(QIODevice &device, QByteArrayView bytes);

bool SaveStateFileWith(const QString &path, const StateBuffer &buffer, std::int32_t count,
                       const StateBytesWriter &writeBytes);

// Replaces the file with bytes, all or nothing, as SaveStateFile does. With
// overwriteInPlace, a file in a folder that can take no new file is written over instead,
// which is not all or nothing. On failure, reason says why in the system's words.
bool SaveFileBytes(const QString &path, QByteArrayView bytes, const StateBytesWriter &writeBytes,
                   bool overwriteInPlace = false, QString *reason = nullptr);
