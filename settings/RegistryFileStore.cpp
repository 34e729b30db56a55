// The store as one JSON file per user, shared by the maker's editors:
//   {"keys": {"Software": {"keys": {...}, "values": {"NAME": {"type": "string", "data": "..."}}}}}
// Every operation locks the file, reads it afresh and, when it changes something, writes
// it back whole, so programs taking turns at it never lose each other's keys.
#include <QtGlobal>

#ifndef Q_OS_WIN

#include "settings/Registry.h"
#include "settings/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString KeysMember = QStringLiteral("keys");
const QString ValuesMember = QStringLiteral("values");
const QString TypeMember = QStringLiteral("type");
const QString DataMember = QStringLiteral("data");
const QString StringType = QStringLiteral("string");
const QString ExpandStringType = QStringLiteral("expandString");
const QString IntegerType = QStringLiteral("integer");

// Long enough for another program to finish its turn, short enough not to look hung. Tests
// that hold the lock on purpose wait less (QUERNWICK_TEST_LOCK_WAIT_MS).
int LockTimeoutMs()
{
    bool set = false;
    const int testWait = qEnvironmentVariableIntValue("QUERNWICK_TEST_LOCK_WAIT_MS", &set);
    return set && testWait >= 0 ? testWait : 3000;
}

// Empty when the platform names no configuration folder.
QString storeFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Tallowmere/registry.json");
}

// Files this run could not read: found damaged, or held locked by another program. They
// are reported once and never written, so that the keys of other editors in them can
// still be rescued and a run that never saw them does not store its defaults over them.
QSet<QString> &unreadFiles()
{
    static QSet<QString> files;
    return files;
}

[[noreturn]] void reportUnread(const QString &path, const QString &why)
{
    unreadFiles().insert(path);
    throw RegistryError(QStringLiteral("The settings file \"%1\" %2.  The program starts with its default "
                                       "settings and will not change that file.")
                            .arg(QDir::toNativeSeparators(path), why));
}

[[noreturn]] void reportDamage(const QString &path)
{
    reportUnread(path, QStringLiteral("is damaged and cannot be read"));
}

std::optional<QString> findMember(const QJsonObject &object, const QString &name)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return std::nullopt;
}

// A value of a type this program does not know, or not shaped as its type says, belongs
// to another program: it reads as Other and stays in the file untouched.
StoredValue decodeValue(const QJsonValue &json)
{
    const QString type = json[TypeMember].toString();
    const QJsonValue data = json[DataMember];
    if ((type == StringType || type == ExpandStringType) && data.isString())
        return StoredValue{StoredValue::Type::String, data.toString(), 0};
    if (type == IntegerType && data.isDouble()) {
        const double number = data.toDouble();
        if (std::trunc(number) == number && number >= std::numeric_limits<std::int32_t>::min()
            && number <= std::numeric_limits<std::int32_t>::max())
            return StoredValue{StoredValue::Type::Integer, QString(), static_cast<std::int32_t>(number)};
    }
    return StoredValue{StoredValue::Type::Other, QString(), 0};
}

QJsonObject encodeValue(const StoredValue &value)
{
    if (value.type == StoredValue::Type::Integer)
        return {{TypeMember, IntegerType}, {DataMember, value.number}};
    return {{TypeMember, StringType}, {DataMember, value.text}};
}

// Checks the tree's shape up front so that no operation meets a half-understood file.
// The values themselves are not checked: any of them reads, at worst, as Other.
bool isWellFormedKey(const QJsonObject &key)
{
    const QJsonValue subkeys = key.value(KeysMember);
    if (!subkeys.isUndefined()) {
        if (!subkeys.isObject())
            return false;
        for (const QJsonValue &subkey : subkeys.toObject()) {
            if (!subkey.isObject() || !isWellFormedKey(subkey.toObject()))
                return false;
        }
    }
    const QJsonValue values = key.value(ValuesMember);
    return values.isUndefined() || values.isObject();
}

enum class FileRead { Read, Absent, Failed, Damaged };

// The caller holds the lock. root is left empty unless the file was read.
FileRead readFile(const QString &path, QJsonObject &root)
{
    QFile file(path);
    if (!file.exists())
        return FileRead::Absent;
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::Failed;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() || !isWellFormedKey(document.object()))
        return FileRead::Damaged;
    root = document.object();
    return FileRead::Read;
}

// The view of a live ReadBatch: none until its first read, and none again after a write.
struct BatchView {
    int batches = 0;
    std::optional<QJsonObject> root;
};

BatchView &batchView()
{
    thread_local BatchView view;
    return view;
}

// The whole tree as it is now; empty when the file is absent, could not be read before
// or cannot be read now, which reads as if the keys were missing.
QJsonObject readStore()
{
    BatchView &batch = batchView();
    if (batch.batches > 0 && batch.root)
        return *batch.root;
    const QString path = storeFilePath();
    if (path.isEmpty() || unreadFiles().contains(path) || !QFileInfo::exists(path))
        return {};
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs()))
        reportUnread(path, QStringLiteral("is locked by another program"));
    QJsonObject root;
    if (readFile(path, root) == FileRead::Damaged)
        reportDamage(path);
    if (batch.batches > 0)
        batch.root = root;
    return root;
}

enum class Update { Done, ReadOnly, Failed };

// Runs change on the current tree under the lock and saves the tree when change says it
// altered it. A file this run could not read is left as it is (ReadOnly).
Update updateStore(const std::function<bool(QJsonObject &root)> &change)
{
    batchView().root.reset();
    const QString path = storeFilePath();
    if (path.isEmpty())
        return Update::Failed;
    if (unreadFiles().contains(path))
        return Update::ReadOnly;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Update::Failed;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockTimeoutMs()))
        return Update::Failed;
    QJsonObject root;
    switch (readFile(path, root)) {
    case FileRead::Read:
    case FileRead::Absent:
        break;
    case FileRead::Failed:
        return Update::Failed;
    case FileRead::Damaged:
        reportDamage(path);
    }
    if (!change(root))
        return Update::Done;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Update::Failed;
    const QByteArray text = QJsonDocument(root).toJson();
    if (file.write(text) != text.size() || !file.commit())
        return Update::Failed;
    return Update::Done;
}

std::optional<QJsonObject> findKey(const QJsonObject &root, const QStringList &key)
{
    QJsonObject node = root;
    for (const QString &name : key) {
        const QJsonObject subkeys = node.value(KeysMember).toObject();
        const std::optional<QString> member = findMember(subkeys, name);
        if (!member)
            return std::nullopt;
        node = subkeys.value(*member).toObject();
    }
    return node;
}

using KeyChange = std::function<bool(QJsonObject &key)>;

// Runs change on the key at the end of the path below node, making missing keys with
// the path's spelling when create is set. reached tells whether change ran. Returns
// whether anything under node was altered, so that the copies on the way are put back.
bool changeKey(QJsonObject &node, QStringList::const_iterator name, QStringList::const_iterator end,
               bool create, const KeyChange &change, bool &reached)
{
    if (name == end) {
        reached = true;
        return change(node);
    }
    QJsonObject subkeys = node.value(KeysMember).toObject();
    const std::optional<QString> member = findMember(subkeys, *name);
    if (!member && !create)
        return false;
    const QString spelling = member.value_or(*name);
    QJsonObject subkey = subkeys.value(spelling).toObject();
    const bool changed = changeKey(subkey, name + 1, end, create, change, reached) || !member;
    if (changed) {
        subkeys.insert(spelling, subkey);
        node.insert(KeysMember, subkeys);
    }
    return changed;
}

// Runs change on the key under the store's lock. reached tells whether the key was
// there (or made, with create) and change ran.
Update updateKey(const QStringList &key, bool create, const KeyChange &change, bool &reached)
{
    reached = false;
    return updateStore([&](QJsonObject &root) {
        return changeKey(root, key.begin(), key.end(), create, change, reached);
    });
}

} // namespace

RegistryStore::ReadBatch::ReadBatch()
{
    ++batchView().batches;
}

RegistryStore::ReadBatch::~ReadBatch()
{
    if (--batchView().batches == 0)
        batchView().root.reset();
}

bool RegistryStore::keyExists(const QStringList &key)
{
    return findKey(readStore(), key).has_value();
}

bool RegistryStore::createKey(const QStringList &key)
{
    bool reached = false;
    const Update update = updateKey(key, true, [](QJsonObject &) { return false; }, reached);
    return update == Update::Done && reached;
}

std::optional<StoredValue> RegistryStore::readValue(const QStringList &key, const QString &name)
{
    const std::optional<QJsonObject> node = findKey(readStore(), key);
    if (!node)
        return std::nullopt;
    const QJsonObject values = node->value(ValuesMember).toObject();
    const std::optional<QString> member = findMember(values, name);
    if (!member)
        return std::nullopt;
    return decodeValue(values.value(*member));
}

bool RegistryStore::writeValue(const QStringList &key, const QString &name, const StoredValue &value)
{
    bool reached = false;
    const Update update = updateKey(key, false, [&](QJsonObject &node) {
        QJsonObject values = node.value(ValuesMember).toObject();
        values.insert(findMember(values, name).value_or(name), encodeValue(value));
        node.insert(ValuesMember, values);
        return true;
    }, reached);
    // A file this run could not read takes no writes, and that has been reported already.
    return update == Update::ReadOnly || (update == Update::Done && reached);
}

QStringList RegistryStore::subkeyNames(const QStringList &key)
{
    const std::optional<QJsonObject> node = findKey(readStore(), key);
    return node ? node->value(KeysMember).toObject().keys() : QStringList();
}

bool RegistryStore::deleteKey(const QStringList &key)
{
    if (key.isEmpty())
        return false;
    bool deleted = false;
    bool parentReached = false;
    const Update update = updateKey(key.mid(0, key.size() - 1), false, [&](QJsonObject &parent) {
        QJsonObject subkeys = parent.value(KeysMember).toObject();
        const std::optional<QString> member = findMember(subkeys, key.last());
        if (!member)
            return false;
        subkeys.remove(*member);
        parent.insert(KeysMember, subkeys);
        deleted = true;
        return true;
    }, parentReached);
    return update == Update::Done && deleted;
}

#endif
