#pragma once
// A main window whose pages are filled from a save state and written back into it
// directly, as an open and a save would, without files. The window's settings go to a
// temporary folder.

#include "app/MainWindow.h"
#include "WindowControl.h"
#include "game/FieldAccess.h"
#include "support/Controls.h"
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
        if (settingsDir_.isValid() && UseOwnSettingsStore(settingsDir_.path()))
            window_ = std::make_unique<TfmMain>();
    }

    bool isValid() const { return window_ != nullptr; }
    TfmMain &window() const { return *window_; }

    // As an open does: the presence flags from the state, every page blanked, then filled,
    // and the pages enabled.
    void load(const StateBuffer &state) const
    {
        window_->Buffer = state;
        window_->BoyPresent = IsCharacterPresent(state, 0);
        window_->GirlPresent = IsCharacterPresent(state, 1);
        window_->SpritePresent = IsCharacterPresent(state, 2);
        auto *pages = control<QTabWidget>("PageControl1");
        ClearControls(pages);
        window_->LoadScreens();
        pages->setEnabled(true);
    }
    const StateBuffer &save() const
    {
        window_->SaveScreens();
        return *window_->Buffer;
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
    std::unique_ptr<TfmMain> window_;
};

