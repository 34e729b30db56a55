#pragma once
// Gives every test a configuration folder of its own inside one temporary folder, so
// that no test touches the user's settings or meets another test's store, and reads
// and writes the store file as another program would.

#include "settings/Registry.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class StoreFixture {
public:
    // Moves the store to a new, empty folder; call it before each test.
    bool startTest();
    QString storeFile() const;
    // An empty file of that name beside the store, for the recent-file list.
    QString makeFile(const QString &name) const;

    QByteArray storeBytes() const;
    QJsonObject storeJson() const;
    void writeStore(const QByteArray &bytes) const;
    void writeStore(const QJsonObject &root) const;

private:
    QTemporaryDir dir_;
    QString folder_;
    int tests_ = 0;
};

// The message of the RegistryError that call throws; empty when it throws none.
template <typename Call>
QString registryErrorOf(Call call)
{
    try {
        call();
    } catch (const RegistryError &error) {
        return error.message();
    }
    return QString();
}

// A store whose key at the path holds these subkeys.
QJsonObject storeWithSubkeys(const QStringList &path, const QJsonObject &subkeys);
// Every key path in the store ("Software\Tallowmere" ...), sorted.
QStringList rawKeyPaths(const QJsonObject &root);
// The key at the path in the store's JSON, names matched exactly.
std::optional<QJsonObject> rawKey(const QJsonObject &root, const QStringList &path);
// The values of that key; empty when the key is missing.
QJsonObject rawValues(const QJsonObject &root, const QStringList &path);
// A key with the given values and subkeys, as the store file holds it.
QJsonObject keyJson(const QJsonObject &values, const QJsonObject &subkeys = {});
QJsonObject typedJson(const QString &type, const QJsonValue &data);
