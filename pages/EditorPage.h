#pragma once
// One page of the editor: a tab of the window whose controls are built once, when the page
// is first needed, and which loads from the party model and saves into it. Between the two,
// the user's edits live in the controls.

#include "game/PartyModel.h"

#include <QWidget>

class EditorPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorPage(const QString &name, QWidget *parent = nullptr) : QWidget(parent) { setObjectName(name); }

    bool isBuilt() const { return built_; }
    // Makes the page's controls; once only.
    void build()
    {
        if (built_)
            return;
        built_ = true;
        create();
        // Controls made inside a page already on the screen do not show by themselves (its
        // popup menus are windows of their own and wait for their buttons).
        if (isVisible()) {
            for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!control->isWindow() && !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    control->show();
        }
    }

    // Both only once the page is built.
    virtual void load(const PartyModel &party) = 0;
    virtual void save(PartyModel &party) const = 0;

protected:
    virtual void create() = 0;

private:
    bool built_ = false;
};
