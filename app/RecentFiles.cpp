#include "app/RecentFiles.h"

#include "state/FileNames.h"

#include <QAction>
#include <QMenu>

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

RecentFiles::RecentFiles(QMenu *menu) : QObject(menu)
{
    for (int n = 1; n <= Capacity; ++n) {
        QAction *item = menu->addAction(QStringLiteral("&%1").arg(n));
        item->setObjectName(QStringLiteral("mFileMRU%1").arg(n));
        item->setData(n);
        item->setEnabled(false);
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, n] {
            if (n <= list_.size())
                emit chosen(list_.at(n - 1));
        });
        mFileMRU[std::size_t(n - 1)] = item;
    }
    mFileMRUclear = menu->addAction(QStringLiteral("&Clear List"));
    mFileMRUclear->setObjectName(QStringLiteral("mFileMRUclear"));
    mFileMRUclear->setEnabled(false);
    connect(mFileMRUclear, &QAction::triggered, this, &RecentFiles::mFileMRUclearClick);
}

void RecentFiles::restore(const QStringList &list, bool showInMenu)
{
    list_ = list.mid(0, Capacity);
    if (showInMenu)
        RefreshRecentFileMenu();
    else
        mFileMRUclear->setEnabled(!list_.isEmpty());
}

void RecentFiles::add(const QString &path)
{
    if (PathBytes(path) != path.toUtf8())
        return;
    // Below four entries the file that is already first stays as it is, spelling included;
    // with four its entry takes the new spelling.
    if (!list_.isEmpty() && list_.size() < Capacity && SamePath(list_.first(), path))
        return;
    const auto entry = std::find_if(list_.begin(), list_.end(), [&path](const QString &held) { return SamePath(held, path); });
    if (entry != list_.end())
        list_.erase(entry);
    list_.prepend(path);
    if (list_.size() > Capacity)
        list_.resize(Capacity);
    RefreshRecentFileMenu();
}

void RecentFiles::RefreshRecentFileMenu()
{
    for (qsizetype n = 1; n <= Capacity; ++n) {
        QAction *item = mFileMRU[std::size_t(n - 1)];
        const bool held = n <= list_.size();
        item->setText(QStringLiteral("&%1 ").arg(n) + (held ? list_.at(n - 1) : QString()));
        item->setEnabled(held);
        item->setVisible(held);
    }
    mFileMRUclear->setEnabled(!list_.isEmpty());
}

void RecentFiles::remove(const QString &path)
{
    list_.removeIf([&path](const QString &held) { return SamePath(held, path); });
    RefreshRecentFileMenu();
}

void RecentFiles::mFileMRUclearClick()
{
    if (list_.isEmpty())
        return;
    // The store learns of it only at the end of the run.
    list_.clear();
    RefreshRecentFileMenu();
}
