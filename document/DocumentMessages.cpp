#include "document/DocumentMessages.h"

namespace DocumentMessages {

QString LoadFailed()
{
    return QStringLiteral("Couldn't load the file!  The file might be in use.  Try again later.");
}

QString Unusable(const QString &lineBreak)
{
    return QStringLiteral("This SaveState either isn't from Secret of Mana or it was taken outside of actual "
                          "game-play.  If it is from Secret of Mana, then probably it's too early in the quest.  "
                          "Play until the Boy's information is visible. (just after the "
                          "Boy-pulls-the-sword-from-the-stone scene)")
           + lineBreak + lineBreak + QStringLiteral("Can't Continue.");
}

QString FileGone()
{
    return QStringLiteral("Couldn't Save: The file no longer exists.");
}

QString WriteFailed(const QString &detail, const QString &lineBreak)
{
    return QStringLiteral("Couldn't Save the file.  It might be in use.  Try again later.")
           + (detail.isEmpty() ? QString() : lineBreak + detail);
}

}  // namespace DocumentMessages
