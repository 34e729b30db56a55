#pragma once
// Gives a scope the rights of an ordinary user, so that folder permissions hold as they do
// for a player, also when the tests run as root: root hands the given paths to "nobody" and
// takes that user's rights until the scope ends. Unix only: elsewhere isSet() is false.

#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFile>
#include <unistd.h>
#endif

class OrdinaryUser {
public:
    explicit OrdinaryUser(const QStringList &ownPaths)
    {
#ifdef Q_OS_UNIX
        if (geteuid() != 0) {
            set_ = true;
            return;
        }
        constexpr uid_t Nobody = 65534;
        bool handed = true;
        for (const QString &path : ownPaths)
            handed = handed && chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
        set_ = handed && seteuid(Nobody) == 0;
        wasRoot_ = set_;
#else
        Q_UNUSED(ownPaths);
#endif
    }
    ~OrdinaryUser()
    {
#ifdef Q_OS_UNIX
        if (wasRoot_ && seteuid(0) != 0)
            qFatal("cannot take root's rights back");
#endif
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    bool isSet() const { return set_; }

private:
    bool set_ = false;
    bool wasRoot_ = false;
};
