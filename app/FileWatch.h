#pragma once
// The watch for the open file being rewritten from outside, as the emulator does when the
// player saves: a look every two minutes while the program is the active application and at
// once on every return to it, with the offer to load the new data, or, with edits unsaved, to
// reload losing them or keep them (ChangedOutsideQuestions.h). Asked once for each time the file
// is written: after No, or Keep, it stays quiet until the file is written again.
//
// A running game is followed: while the program is active its party is read every second and
// the window shows the game's values, except those edited and not saved. On a return to the
// program with edits not saved and a game that changed meanwhile, the question says so and what
// each answer does. A game that stops answering is told once; the values shown stay.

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
    // The user chose to load the new data.
    void reloadWanted();
    // The user chose to load the new data and lose the unsaved edits.
    void reloadLosingEditsWanted();
    // Coming back to a running game that changed: the user chose to save the edits into it, or
    // to read it again without them.
    void saveWanted();
    void discardWanted();
    // Something to say in passing: the running game no longer answers.
    void told(const QString &what);

private:
    // Reads the running game and shows its values; comingBack asks first about edits not saved.
    void followRunningGame(bool comingBack);
    bool showsRunningGame() const;

    SaveStateDocument &document_;
    QWidget *window_;
    std::function<bool()> mayAsk_;
    QTimer *Timer1;
    QTimer *gameTimer_;
    // The file and its time when the user last declined to load it.
    struct Declined {
        QString path;
        FileTime time;
    };
    std::optional<Declined> declined_;
    bool lostTold_ = false;
};
