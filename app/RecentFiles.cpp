// The four most recently opened files in the File menu.

#include "app/MainWindow.h"

#include <QAction>

#include <algorithm>

namespace {

// Two names are the same file when the file system says so: letter case counts on Linux
// and the other systems that tell it apart, not on Windows and macOS.
bool SamePath(const QString &a, const QString &b)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif
    return a.compare(b, FileNameCase) == 0;
}

}  // namespace

void TfmMain::AddRecentFile(const QString &path)
{
    const qsizetype capacity = qsizetype(mFileMRU.size());
    // Below four entries the file that is already first stays as it is, spelling included;
    // with four its entry takes the new spelling.
    if (!MRUList.isEmpty() && MRUList.size() < capacity && SamePath(MRUList.first(), path))
        return;
    const auto entry = std::find_if(MRUList.begin(), MRUList.end(),
                                    [&path](const QString &held) { return SamePath(held, path); });
    if (entry != MRUList.end())
        MRUList.erase(entry);
    MRUList.prepend(path);
    if (MRUList.size() > capacity)
        MRUList.resize(capacity);
    RefreshRecentFileMenu();
}

void TfmMain::RefreshRecentFileMenu()
{
    for (qsizetype n = 1; n <= qsizetype(mFileMRU.size()); ++n) {
        QAction *item = mFileMRU[std::size_t(n - 1)];
        const bool held = n <= MRUList.size();
        item->setText(QStringLiteral("&%1 ").arg(n) + (held ? MRUList.at(n - 1) : QString()));
        item->setEnabled(held);
    }
    mFileMRUclear->setEnabled(!MRUList.isEmpty());
}

void TfmMain::mFileMRUclearClick()
{
    if (MRUList.isEmpty())
        return;
    // The store learns of it only at the end of the run.
    MRUList.clear();
    RefreshRecentFileMenu();
}
