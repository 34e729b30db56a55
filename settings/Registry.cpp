/*
 * Carries out TRegistry's operations over the RegistryStore functions. resolve turns each path
 * into an absolute list of key names, starting from currentKey_ unless the path begins with a
 * backslash. Value reads and writes turn the store's missing values, wrong types and failed writes
 * into RegistryError exceptions that name the value. Key operations report through their bool
 * results instead.
 */
#include "settings/Registry.h"

#include "settings/RegistryStore.h"

namespace {

RegistryError failedToGetData(const QString &name)
{
    return RegistryError(QStringLiteral("Failed to get data for '%1'").arg(name));
}

RegistryError invalidDataType(const QString &name)
{
    return RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

StoredValue readStored(const QStringList &key, const QString &name)
{
    std::optional<StoredValue> value = RegistryStore::readValue(key, name);
    if (!value)
        throw failedToGetData(name);
    return *value;
}

void writeStored(const QStringList &key, const QString &name, const StoredValue &value)
{
    if (!RegistryStore::writeValue(key, name, value))
        throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

bool TRegistry::openKey(const QString &path, bool create)
{
    const QStringList key = resolve(path);
    const bool opened = create ? RegistryStore::createKey(key) : RegistryStore::keyExists(key);
    if (opened)
        currentKey_ = key;
    return opened;
}

bool TRegistry::keyExists(const QString &path) const
{
    return RegistryStore::keyExists(resolve(path));
}

bool TRegistry::valueExists(const QString &name) const
{
    // A value of any type counts, Other included, so this can be true where readString and
    // readInteger both throw.
    return RegistryStore::readValue(currentKey_, name).has_value();
}

QString TRegistry::readString(const QString &name) const
{
    const StoredValue value = readStored(currentKey_, name);
    if (value.type != StoredValue::Type::String)
        throw invalidDataType(name);
    return value.text;
}

std::int32_t TRegistry::readInteger(const QString &name) const
{
    const StoredValue value = readStored(currentKey_, name);
    if (value.type == StoredValue::Type::Integer)
        return value.number;
    // An integer is asked for in four bytes: a longer string does not even fit.
    if (value.type == StoredValue::Type::String && value.text.size() > 3)
        throw failedToGetData(name);
    throw invalidDataType(name);
}

void TRegistry::writeString(const QString &name, const QString &value)
{
    writeStored(currentKey_, name, {StoredValue::Type::String, value, 0});
}

void TRegistry::writeInteger(const QString &name, std::int32_t value)
{
    writeStored(currentKey_, name, {StoredValue::Type::Integer, QString(), value});
}

QStringList TRegistry::getKeyNames() const
{
    return RegistryStore::subkeyNames(currentKey_);
}

bool TRegistry::deleteKey(const QString &path)
{
    const QStringList key = resolve(path);
    // An empty list means the root, which is refused here; an empty path with a key open resolves
    // to that key itself and deletes it.
    return !key.isEmpty() && RegistryStore::deleteKey(key);
}

QStringList TRegistry::resolve(const QString &path) const
{
    QStringList key = path.startsWith(QLatin1Char('\\')) ? QStringList() : currentKey_;
    // With Software open, "A\B" gives Software, A, B and "\A" gives just A; SkipEmptyParts makes
    // "A\\B" and "A\B\" the same as "A\B".
    key += path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return key;
}
