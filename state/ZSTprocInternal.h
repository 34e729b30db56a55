#pragma once
// SaveStateFile with its writing step passed in, so that a test can make a write fail
// part of the way through. The program itself only calls SaveStateFile.

#include "state/ZSTproc.h"

#include <QByteArrayView>
#include <QIODevice>

#include <functional>

// Writes all of bytes to device; false when it could not.
using StateBytesWriter = std::function<bool(QIODevice &device, QByteArrayView bytes)>;

bool SaveStateFileWith(const QString &path, const StateBuffer &buffer, std::int32_t count,
                       const StateBytesWriter &writeBytes);
