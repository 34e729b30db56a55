#pragma once
// The storage behind TRegistry, one implementation per platform. Keys are absolute
// paths given as lists of key names; names match without regard to letter case.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct StoredValue {
    // Other: a type this program neither reads nor writes.
    enum class Type { String, Integer, Other };
    Type type = Type::Other;
    QString text;
    std::int32_t number = 0;
};

namespace RegistryStore {

bool keyExists(const QStringList &key);
// Makes the missing keys along the path; false when the key cannot be had.
bool createKey(const QStringList &key);
std::optional<StoredValue> readValue(const QStringList &key, const QString &name);
// Stores a String or Integer value in an existing key; false when it was not stored.
bool writeValue(const QStringList &key, const QString &name, const StoredValue &value);
QStringList subkeyNames(const QStringList &key);
// Deletes the key with everything under it; false when it is missing or stays.
bool deleteKey(const QStringList &key);

// While one lives, the reads of this thread see the store as the first of them found it,
// so that a task reading many values reads the store once. A write ends that view.
class ReadBatch {
public:
    ReadBatch();
    ~ReadBatch();
    ReadBatch(const ReadBatch &) = delete;
    ReadBatch &operator=(const ReadBatch &) = delete;
};

} // namespace RegistryStore
