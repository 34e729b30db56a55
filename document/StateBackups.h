#pragma once
// Copies of save states as they were on disk before this program overwrote them, so that a
// player can always go back. A file is copied before the first save over it in a run, and
// again whenever someone else has written it since; the newest copies of each file name
// are kept.

#include "state/StateFile.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class StateBackups {
public:
    static constexpr int KeptPerName = 20;

    // The per-user data folder: $XDG_DATA_HOME/Quernwick/backups, or the local
    // application-data folder on Windows.
    static QString DefaultFolder();

    explicit StateBackups(QString folder = DefaultFolder()) : folder_(std::move(folder)) {}

    QString folder() const { return folder_; }
    void setFolder(const QString &folder) { folder_ = folder; }

    // Whether the file as it is on disk is already backed up, or is what this run wrote.
    bool isCovered(const QString &path) const;
    // Copies the file into the folder as "NAME.YYYYMMDD-HHMMSS-mmm.bak" and keeps the newest
    // KeptPerName copies of that name. On failure, says why in the system's words.
    bool backUp(const QString &path, QString *reason = nullptr);
    // The file now holds what this run wrote: nothing of it is lost by overwriting it.
    void noteWritten(const QString &path);

    // The name of a copy of fileName made at that time: "NAME.YYYYMMDD-HHMMSS-mmm.bak", and for
    // the copy-th more copy of the same millisecond "NAME.YYYYMMDD-HHMMSS-mmm-N.bak".
    static QString BackupName(const QString &fileName, const QDateTime &when, int copy = 0);

private:
    void prune(const QString &fileName) const;

    QString folder_;
    // By file: its time when it was last backed up or written by this run.
    QHash<QString, FileTime> covered_;
};
