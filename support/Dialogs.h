#pragma once
// Every question the program asks and every file it lets the user pick goes through
// here, so that tests can give the answers ahead of time.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

class MessageBox {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No, Closed };

    // Shows a modal message box with the kind's icon and title ("Information",
    // "Warning", "Error" or "Confirm"); a non-empty title replaces the kind's.
    static Answer show(QWidget *parent, Kind kind, const QString &text, Buttons buttons,
                       const QString &title = QString());

    // For tests: the next boxes are answered from this queue instead of being shown.
    static void setNextAnswer(Answer answer);
    struct Shown {
        Kind kind;
        QString text;
        Buttons buttons;
        QString title;
    };
    // For tests: the boxes shown (or answered) since the last call, oldest first.
    static QList<Shown> takeShown();
};

// The state of an open or save dialog kept between uses, as the window keeps its two.
class TFileDialog {
public:
    enum class Mode { Open, Save };
    explicit TFileDialog(Mode mode) : mode_(mode) {}

    QString title;
    QString filter;      // "Description|*.PATTERN"
    QString defaultExt;
    QString initialDir;
    QString fileName;
    bool overwritePrompt = false;
    bool fileMustExist = false;

    // Shows the dialog; true when the user chose a file, which is then in fileName.
    bool execute(QWidget *parent);

    // For tests: the next dialogs return these names; an empty name cancels.
    static void setNextFileName(const QString &fileName);
    // For tests: the dialogs executed since the last call, oldest first.
    struct Executed {
        QString title;
        QString filter;
        QString initialDir;
    };
    static QList<Executed> takeExecuted();

private:
    Mode mode_;
};
