#pragma once
// A main window whose pages are filled from a save state, opened as a file named on the
// command line, and saved by File > Save. The window's settings, the file and its backups go
// to temporary folders. A question the window asks is answered in test mode: the tests'
// cleanup fails on it.

#include "app/MainWindow.h"
#include "WindowControl.h"
#include "game/FieldAccess.h"
#include "support/Dialogs.h"
#include "tests/support/TestConfigHome.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

class PagePassFixture {
public:
    PagePassFixture()
    {
        MessageBox::setTestMode(true);
        if (settingsDir_.isValid() && filesDir_.isValid() && UseOwnSettingsStore(settingsDir_.path())) {
            window_ = std::make_unique<TfmMain>();
            window_->setBackupFolder(filesDir_.filePath(QStringLiteral("backups")));
        }
    }

    bool isValid() const { return window_ != nullptr; }
    TfmMain &window() const { return *window_; }

    // Opens the state: every page blanked, then filled, and the pages enabled. The state must
    // be usable (the Boy in the party).
    void load(const StateBuffer &state) const
    {
        const QString path = filesDir_.filePath(QStringLiteral("Pages.ZST"));
        if (!SaveStateFile(path, state, state.length()))
            qFatal("cannot write %s", qPrintable(path));
        window_->openFile(path);
        if (!window_->document().isOpen())
            qFatal("the state did not open");
    }
    // Rewrites the file with the state, as the emulator would, and reloads it.
    void reload(const StateBuffer &state) const
    {
        const QString path = window_->document().path();
        if (!SaveStateFile(path, state, state.length()))
            qFatal("cannot write %s", qPrintable(path));
        action("mFileReload")->trigger();
    }
    // What File > Save wrote.
    const StateBuffer &save() const
    {
        if (!window_->save())
            qFatal("the state was not saved");
        return window_->document().state();
    }

    template <typename T>
    T *control(const QString &name) const
    {
        return ControlOf<T>(*window_, name);
    }
    TrsEdit *box(const QString &name) const { return control<TrsEdit>(name); }
    QString text(const QString &valueBox) const { return box(valueBox)->text(); }
    QAction *action(const char *name) const
    {
        auto *found = window_->findChild<QAction *>(name);
        if (!found)
            qFatal("no action named %s", name);
        return found;
    }
    // The entries of a check list that are ticked, in list order.
    QStringList ticked(const QString &checkList) const
    {
        const auto *list = control<QListWidget>(checkList);
        QStringList entries;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->checkState() == Qt::Checked)
                entries << list->item(row)->text();
        return entries;
    }
    void setTicked(const QString &checkList, const QString &entry, bool ticked) const
    {
        const QList<QListWidgetItem *> items =
            control<QListWidget>(checkList)->findItems(entry, Qt::MatchExactly);
        if (items.size() != 1)
            qFatal("no entry %s in %s", qPrintable(entry), qPrintable(checkList));
        items.front()->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    void showPage(const QString &page) const
    {
        auto *pages = control<QTabWidget>("PageControl1");
        pages->setCurrentWidget(pages->findChild<QWidget *>(page));
    }

private:
    QTemporaryDir settingsDir_;
    QTemporaryDir filesDir_;
    std::unique_ptr<TfmMain> window_;
};

