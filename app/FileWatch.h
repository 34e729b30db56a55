#pragma once
// The watch for the open file being rewritten from outside, as the emulator does when the
// player saves: a look every two minutes while the program is the active application and at
// once on every return to it, with the offer to load the new data. Asked once for each time
// the file is written: after No it stays quiet until the file is written again.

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
    FileWatch(const SaveStateDocument &document, QWidget *window, std::function<bool()> mayAsk);

    // The look (Timer1Timer), the program becoming active and inactive.
    void check();
    void activated();
    void deactivated();

signals:
    // The user chose to load the new data.
    void reloadWanted();

private:
    const SaveStateDocument &document_;
    QWidget *window_;
    std::function<bool()> mayAsk_;
    QTimer *Timer1;
    // The file and its time when the user last declined to load it.
    struct Declined {
        QString path;
        FileTime time;
    };
    std::optional<Declined> declined_;
};
