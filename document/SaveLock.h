#pragma once
// One save of a file at a time, in this program and any other that keeps its copies in the same
// backup folder: a save holds the lock from its last check of the file to the rename that
// replaces it, so that a second save waits, checks the file again and sees the first one's write.

#include <QLockFile>
#include <QString>

#include <memory>

class SaveLock {
public:
    // How long a save waits for another one's write to end before it gives up.
    static constexpr int WaitMilliseconds = 10000;

    SaveLock() = default;
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    // Takes the lock on saving the file at path, waiting for another save to end; false with the
    // reason when it can't be had. The lock is named by the file's tag in the backup folder, never
    // by the file's name, which may hold bytes that are no UTF-8; beside the file when the backup
    // folder can't be made and the file's folder has a name of UTF-8.
    bool lock(const QString &backupFolder, const QString &path, QString *reason);

private:
    std::unique_ptr<QLockFile> lock_;
    QString folder_;
    bool madeFolder_ = false;
};
