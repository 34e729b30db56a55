#pragma once
// A per-user tree of keys holding named string and 32-bit integer values, shaped like
// the Windows registry under HKEY_CURRENT_USER: the registry itself on Windows, one
// JSON file per user elsewhere.

#include "settings/RegistryStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>

// A value that cannot be read or written; the message is meant for the user.
class RegistryError : public std::exception {
public:
    explicit RegistryError(const QString &message) : message_(message), utf8_(message.toUtf8()) {}
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// Access to the store for one task; create it, use it and let it go. While tasks live, their
// reads see the store as the first of them found it, until one of them writes.
// Key paths are backslash-separated: a leading backslash starts at the root, any other
// path continues from the open key. Empty parts are ignored, and key and value names
// compare without regard to letter case while keeping the spelling they were made with.
// Before the first successful openKey the root is the open key.
class TRegistry {
public:
    // Makes the key the open one; with create, missing keys along the path are made.
    // On failure the key opened before stays open.
    bool openKey(const QString &path, bool create);
    bool keyExists(const QString &path) const;
    bool valueExists(const QString &name) const;
    // Strings (expandable ones unexpanded) and 32-bit integers of the open key. A value
    // that is missing or of another type throws a RegistryError.
    QString readString(const QString &name) const;
    std::int32_t readInteger(const QString &name) const;
    // Throw a RegistryError when the value cannot be stored.
    void writeString(const QString &name, const QString &value);
    void writeInteger(const QString &name, std::int32_t value);
    // Names of the open key's immediate subkeys, as they are spelled in the store.
    QStringList getKeyNames() const;
    // Deletes the key with all its subkeys and values; false when that did not happen.
    bool deleteKey(const QString &path);

private:
    QStringList resolve(const QString &path) const;

    QStringList currentKey_;
    RegistryStore::ReadBatch batch_;
};
