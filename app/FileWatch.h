#pragma once
// The watch for the open file being rewritten from outside, as the emulator does when the
// player saves: a look every two minutes while the program is the active application and at
// once on every return to it, with the offer to load the new data, or, with edits unsaved, to
// reload losing them or keep them (ChangedOutsideQuestions.h). Asked once for each time the file
// is written: after No, or Keep, it stays quiet until the file is written again.
//
// A running game is read again as it is looked at, when its party has changed since: at once
// without unsaved edits, and after the question about them with; after Cancel it stays quiet
// until the game's party changes again.

#include "game/PartyModel.h"
#include "state/StateFile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class QWidget;
class SaveStateDocument;

class FileWatch : public QObject {
    Q_OBJECT
public:
    // mayAsk: whether the window can take a question now (a document open, no other question
    // or dialog in flight).
    FileWatch(SaveStateDocument &document, QWidget *window, std::function<bool()> mayAsk);

    // The look (Timer1Timer), the program becoming active and inactive.
    void check();
    void activated();
    void deactivated();

signals:
    // The user chose to load the new data, or a running game is to be read again.
    void reloadWanted();
    // The user chose to load the new data and lose the unsaved edits.
    void reloadLosingEditsWanted();
    // Something to say in passing: the running game no longer answers.
    void told(const QString &what);

private:
    void checkRunningGame();

    SaveStateDocument &document_;
    QWidget *window_;
    std::function<bool()> mayAsk_;
    QTimer *Timer1;
    // The file and its time when the user last declined to load it.
    struct Declined {
        QString path;
        FileTime time;
    };
    std::optional<Declined> declined_;
    // The running game's party when reading it again was declined.
    std::optional<PartyModel> declinedParty_;
    bool lostTold_ = false;
};
