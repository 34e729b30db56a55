// The store as the Windows registry under HKEY_CURRENT_USER, through QSettings, which
// keeps strings as REG_SZ and 32-bit integers as REG_DWORD.
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "settings/RegistryStore.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString CurrentUser = QStringLiteral("HKEY_CURRENT_USER");

// HKEY_CURRENT_USER itself; for the tests a key of their own below it, so that no test
// reads, writes or deletes the user's keys.
QString RootKey()
{
    const QString testKey = qEnvironmentVariable("QUERNWICK_TEST_REGISTRY_KEY");
    return testKey.isEmpty() ? CurrentUser : CurrentUser + QLatin1Char('\\') + testKey;
}

// QSettings separates keys with slashes.
QString settingsPath(const QStringList &key)
{
    return key.join(QLatin1Char('/'));
}

QString settingsPath(const QStringList &key, const QString &name)
{
    return settingsPath(QStringList(key) << name);
}

} // namespace

bool RegistryStore::keyExists(const QStringList &key)
{
    if (key.isEmpty())
        return true;
    QSettings root(RootKey(), QSettings::NativeFormat);
    root.beginGroup(settingsPath(key.mid(0, key.size() - 1)));
    return root.childGroups().contains(key.last(), Qt::CaseInsensitive);
}

bool RegistryStore::createKey(const QStringList &key)
{
    // QSettings opens the key it is rooted at for writing, making it when it is missing.
    QSettings settings(RootKey() + QLatin1Char('\\') + key.join(QLatin1Char('\\')), QSettings::NativeFormat);
    return settings.isWritable();
}

std::optional<StoredValue> RegistryStore::readValue(const QStringList &key, const QString &name)
{
    // Rooted above the key, so that reading never makes it.
    QSettings root(RootKey(), QSettings::NativeFormat);
    const QString path = settingsPath(key, name);
    if (!root.contains(path))
        return std::nullopt;
    const QVariant value = root.value(path);
    switch (value.typeId()) {
    case QMetaType::QString:
        return StoredValue{StoredValue::Type::String, value.toString(), 0};
    case QMetaType::Int:
    case QMetaType::UInt:
        return StoredValue{StoredValue::Type::Integer, QString(), value.toInt()};
    default:
        return StoredValue{StoredValue::Type::Other, QString(), 0};
    }
}

bool RegistryStore::writeValue(const QStringList &key, const QString &name, const StoredValue &value)
{
    if (!keyExists(key))
        return false;
    QSettings root(RootKey(), QSettings::NativeFormat);
    if (value.type == StoredValue::Type::Integer)
        root.setValue(settingsPath(key, name), value.number);
    else
        root.setValue(settingsPath(key, name), value.text);
    root.sync();
    return root.status() == QSettings::NoError;
}

QStringList RegistryStore::subkeyNames(const QStringList &key)
{
    QSettings root(RootKey(), QSettings::NativeFormat);
    root.beginGroup(settingsPath(key));
    return root.childGroups();
}

bool RegistryStore::deleteKey(const QStringList &key)
{
    if (key.isEmpty() || !keyExists(key))
        return false;
    QSettings root(RootKey(), QSettings::NativeFormat);
    root.remove(settingsPath(key));
    return !keyExists(key);
}

// The registry answers each read on its own quickly enough.
RegistryStore::ReadBatch::ReadBatch() = default;
RegistryStore::ReadBatch::~ReadBatch() = default;

#endif
