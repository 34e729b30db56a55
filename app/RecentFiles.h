#pragma once
// The four most recently opened files in the File menu: items "&1".."&4" and "&Clear List".
// Item N shows entry N and is shown and enabled exactly when the list holds at least N entries;
// Clear List is enabled while the list is not empty.

#include <QObject>
#include <QStringList>

#include <array>

class QAction;
class QMenu;

class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int Capacity = 4;

    // Adds the items mFileMRU1..mFileMRU4 and mFileMRUclear to the menu, disabled.
    explicit RecentFiles(QMenu *menu);

    const QStringList &list() const { return list_; }
    // The list as the settings kept it; the items show it only when the settings had one,
    // else they keep the captions they were made with.
    void restore(const QStringList &list, bool showInMenu);
    // Puts a file just opened at the front (AddRecentFile). A name with bytes that are no UTF-8
    // (FileNames.h) is left out: the settings keep text, and would keep another file's name.
    void add(const QString &path);
    // Takes the file's entry out of the list.
    void remove(const QString &path);

signals:
    // An item was chosen: the file to open.
    void chosen(const QString &path);

private:
    void RefreshRecentFileMenu();
    void mFileMRUclearClick();

    QStringList list_;
    std::array<QAction *, Capacity> mFileMRU{};
    QAction *mFileMRUclear = nullptr;
};
