/*
 * Each test gets its own numbered subfolder of one temporary folder: startTest moves on to the
 * next number and points the settings store there, and the file members read and write the store's
 * JSON beneath that folder. The free helpers walk and build that JSON, in which a key object keeps
 * its values under "values" and its subkeys under "keys". Call startTest before any file member,
 * since every path here starts from folder_.
 */
#include "StoreFixture.h"

#include "tests/support/TestConfigHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

bool StoreFixture::startTest()
{
    // Pre-increment names the first folder "1" and the next "2", so no test in a run reuses an
    // earlier test's folder.
    folder_ = dir_.filePath(QString::number(++tests_));
    // Short-circuits: an invalid temporary folder stops before mkpath, and a failed mkpath stops
    // before the store is moved; any of these gives false.
    return dir_.isValid() && QDir().mkpath(folder_) && UseOwnSettingsStore(folder_);
}

QString StoreFixture::storeFile() const
{
    return folder_ + QStringLiteral("/Tallowmere/registry.json");
}

QString StoreFixture::makeFile(const QString &name) const
{
    const QString path = folder_ + QLatin1Char('/') + name;
    QFile file(path);
    // WriteOnly creates the file, or truncates one that exists, and writes nothing, so it is left
    // empty; failure ends the test program instead of handing back a path to no file.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot make %s", qPrintable(path));
    return path;
}

QByteArray StoreFixture::storeBytes() const
{
    QFile file(storeFile());
    // A missing or unreadable store gives empty bytes, which storeJson turns into an empty object,
    // because fromJson of them gives a null document.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject StoreFixture::storeJson() const
{
    return QJsonDocument::fromJson(storeBytes()).object();
}

void StoreFixture::writeStore(const QByteArray &bytes) const
{
    // Makes the store's parent folder first, because a fresh test folder does not have it yet.
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    QFile file(storeFile());
    // A short write also counts as failure, so no test goes on with a half-written store.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(storeFile()));
}

void StoreFixture::writeStore(const QJsonObject &root) const
{
    writeStore(QJsonDocument(root).toJson());
}

std::optional<QJsonObject> rawKey(const QJsonObject &root, const QStringList &path)
{
    // Goes down one "keys" object per name; an empty path gives the root itself, and a name
    // missing at any level gives nullopt.
    QJsonObject key = root;
    for (const QString &name : path) {
        const QJsonObject subkeys = key.value(QStringLiteral("keys")).toObject();
        if (!subkeys.contains(name))
            return std::nullopt;
        key = subkeys.value(name).toObject();
    }
    return key;
}

QJsonObject rawValues(const QJsonObject &root, const QStringList &path)
{
    // A missing key becomes an empty object, whose "values" lookup is empty as well.
    return rawKey(root, path).value_or(QJsonObject()).value(QStringLiteral("values")).toObject();
}

QJsonObject keyJson(const QJsonObject &values, const QJsonObject &subkeys)
{
    QJsonObject key;
    // Empty parts are left out, so keyJson({}, {}) is just {}.
    if (!values.isEmpty())
        key.insert(QStringLiteral("values"), values);
    if (!subkeys.isEmpty())
        key.insert(QStringLiteral("keys"), subkeys);
    return key;
}

QJsonObject typedJson(const QString &type, const QJsonValue &data)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("data"), data}};
}

QJsonObject storeWithSubkeys(const QStringList &path, const QJsonObject &subkeys)
{
    QJsonObject key = keyJson({}, subkeys);
    // Wraps from the innermost name outward: for ["A","B"] it gives
    // {"keys":{"A":{"keys":{"B":{"keys":subkeys}}}}}.
    for (auto name = path.crbegin(); name != path.crend(); ++name)
        key = keyJson({}, {{*name, key}});
    return key;
}

namespace {

void collectKeyPaths(const QJsonObject &key, const QString &prefix, QStringList &paths)
{
    const QJsonObject subkeys = key.value(QStringLiteral("keys")).toObject();
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        // Depth-first; a top-level name gets no leading backslash, and a deeper one is joined to
        // its parent's path, as in "A\B".
        const QString path = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('\\') + it.key();
        paths.append(path);
        collectKeyPaths(it.value().toObject(), path, paths);
    }
}

} // namespace

QStringList rawKeyPaths(const QJsonObject &root)
{
    QStringList paths;
    collectKeyPaths(root, QString(), paths);
    // Sorting makes the list's order independent of the walk.
    paths.sort();
    return paths;
}
