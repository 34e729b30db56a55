#pragma once
// One page of the editor: a tab of the window whose controls are built once, when the page is
// first needed. It shows the party it is given, and when the user finishes changing a value (a
// box left or Enter pressed, a tick, a menu choice) it puts the value through the party's table
// and offers the party as it would then be; it never keeps the only copy of a value.

#include "game/PartyValues.h"

#include <QWidget>

class TrsEdit;

class EditorPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorPage(const QString &name, QWidget *parent = nullptr);

    bool isBuilt() const { return built_; }
    // Makes the page's controls; once only.
    void build();

    // How the party comes: read anew from a file, changed by an edit (or taken back), or changed
    // by the running game as it plays. What is worked out once per reading (the experience the
    // next level wants) is worked out anew only when it is read.
    enum class Reading { Anew, Edited, GameRan };
    // Shows the party; only once the page is built.
    void load(const PartyModel &party, Reading reading = Reading::Anew);

signals:
    // The user finished a change: the party as it would then be, and the change's name for the
    // Edit menu.
    void edited(const QString &what, const PartyModel &after);

protected:
    virtual void create() = 0;
    virtual void showParty(const PartyModel &party, Reading reading) = 0;

    // The party as last shown.
    const PartyModel &shown() const { return shown_; }
    // Puts the value through the table into the party shown and offers the result; nothing when
    // the value is what the party already holds, or is refused (the page then shows the party
    // as it is).
    void commit(const PartyValue &value, const PartyValueData &given, const QString &what);
    // A number box for the value: its limits the value's, and what is typed into it committed
    // when the box is left or Enter is pressed. The change is named by the box's hint.
    void bindNumber(TrsEdit *box, const PartyValue &value);
    // Sets the box to the number. After an edit, a box that already holds it is left alone, so
    // that a box being typed into keeps what is typed when another value changes; when the game
    // changed the party, the box being typed into is left alone whatever changed.
    void showNumber(TrsEdit *box, std::int64_t number) const;
    // The box has the window's focus and text typed and not yet committed, and the party comes
    // from the running game: what the user types is not taken from under them.
    bool keepsTyping(const TrsEdit *box) const;

private:
    bool built_ = false;
    // Until a party is shown, and while it is being shown, controls changed are no edits.
    bool shownOnce_ = false;
    bool showing_ = false;
    Reading reading_ = Reading::Anew;
    PartyModel shown_;
};
