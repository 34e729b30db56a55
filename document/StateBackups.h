#pragma once
// Copies of save states as they were on disk before this program overwrote them, so that a
// player can always go back. A file is copied before the first save over it in a run, and
// again whenever someone else has written it since; the newest copies of each file are kept.
//
// Each file has copies of its own: a copy's name holds the file's name (a byte of it that is no
// UTF-8 as \xFF) and a tag made from its full path ("Game.zst.1a2b3c4d.20261214-093000-125.bak"),
// and the folder's index.txt says which file each tag stands for, one line per file. A copy is
// made before the save writes and kept once it has written; a save that writes nothing leaves
// the folder as it was.
//
// Nothing in the folder is written through a symbolic link: a copy takes a name nothing holds
// yet, and the index is opened without following a link. The index is read line by line and
// appended to under a lock in the folder, so that saves of several files at once, in several
// programs, all keep their lines.

#include "state/StateFile.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class StateBackups {
public:
    static constexpr int KeptPerFile = 20;
    static constexpr auto IndexName = "index.txt";
    // The longest copy name made, in bytes: what ext4, XFS, Btrfs and NTFS take.
    static constexpr int LongestName = 255;

    // The per-user data folder: $XDG_DATA_HOME/Quernwick/backups, or the local
    // application-data folder on Windows.
    static QString DefaultFolder();

    explicit StateBackups(QString folder = DefaultFolder()) : folder_(std::move(folder)) {}

    QString folder() const { return folder_; }
    void setFolder(const QString &folder) { folder_ = folder; }

    // Whether the file as it is on disk is already backed up, or is what this run wrote.
    bool isCovered(const QString &path) const;

    // A copy made for a save that has not written yet.
    struct Copy {
        QString source;  // the file copied, by its full path
        QString copy;    // the copy's path
        bool madeFolder = false;
    };
    // Copies the file into the folder; on failure, says why in the system's words.
    std::optional<Copy> backUp(const QString &path, QString *reason = nullptr);
    // The save has written the file: the copy is kept, the index names its file, and the
    // oldest copies of that file beyond KeptPerFile go.
    void keep(const Copy &copy);
    // The save wrote nothing: the copy goes, and with it the folder if the copy made it.
    void discard(const Copy &copy) const;
    // The file now holds what this run wrote: nothing of it is lost by overwriting it.
    void noteWritten(const QString &path);

    // The tag of a file: eight hexadecimal digits from its full path.
    static QString Tag(const QString &path);
    // The name of a copy of the file at path made at that time, and for the copy-th more copy of
    // the same millisecond "...-N.bak". The file's name is cut short where the whole would be
    // longer than LongestName; the tag still says whose copy it is.
    static QString BackupName(const QString &path, const QDateTime &when, int copy = 0);

private:
    QString folder_;
    // By file: its time when it was last backed up or written by this run.
    QHash<QString, FileTime> covered_;
};
