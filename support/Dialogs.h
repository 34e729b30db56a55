#pragma once
// Every question the program asks and every file it lets the user pick goes through
// here, so that tests can give the answers ahead of time.

#include <QString>
#include <QStringList>

class QWidget;

class MessageBox {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    // YesNoDefaultNo: Enter answers No, for a question whose Yes loses something.
    enum class Buttons { Ok, YesNo, YesNoDefaultNo, SaveDiscardCancel };
    enum class Answer { Ok, Yes, No, Save, Discard, Cancel, Closed };

    // Shows a modal message box with the kind's icon and title ("Information",
    // "Warning", "Error" or "Confirm"); a non-empty title replaces the kind's. A box
    // closed through its title-bar close button answers Closed; the Escape key answers No,
    // or Cancel where there is one.
    static Answer show(QWidget *parent, Kind kind, const QString &text, Buttons buttons,
                       const QString &title = QString());

    // For tests: the next boxes are answered from this queue instead of being shown.
    static void setNextAnswer(Answer answer);
    // For tests: empties that queue, giving back the answers no box has taken.
    static QList<Answer> takeQueuedAnswers();
    // For tests: with nothing queued, a box or file dialog is not shown but answered Ok (an
    // OK box), No (a Yes/No box) or Cancel, or cancelled (a file dialog), so that an unexpected
    // question cannot hang a test, and kept as unexpected for the test to fail on.
    static void setTestMode(bool on);
    // For tests: the boxes and file dialogs test mode answered unasked since the last call,
    // oldest first, each named by its kind and text or title.
    static QStringList takeUnexpected();
    struct Shown {
        Kind kind;
        QString text;
        Buttons buttons;
        QString title;  // as given: empty when the kind's title was used
    };
    // For tests: the boxes shown (or answered) since the last call, oldest first.
    static QList<Shown> takeShown();
};

// The state of an open or save dialog kept between uses, as the window keeps its two.
class TFileDialog {
public:
    enum class Mode { Open, Save };
    // Open: only an existing file. Save: only an existing file, and asks before
    // overwriting it.
    explicit TFileDialog(Mode mode)
        : overwritePrompt(mode == Mode::Save), fileMustExist(true), mode_(mode) {}

    QString title;
    QString filter;      // "Description|*.PATTERN"
    QString defaultExt;  // used when it is a plain extension; a pattern such as "*.ZS?" is not
    QString initialDir;
    QString fileName;
    bool overwritePrompt;
    bool fileMustExist;

    // Shows the dialog; true when the user chose a file, which is then in fileName.
    bool execute(QWidget *parent);

    // The stored "Description|patterns[|Description|patterns...]" filter in Qt's form,
    // "Description (patterns)" joined by ";;", each pattern offered in both letter cases.
    static QString nameFilters(const QString &filter);

    // For tests: the next dialogs return these names; an empty name cancels.
    static void setNextFileName(const QString &fileName);
    // For tests: empties that queue, giving back the names no dialog has taken.
    static QStringList takeQueuedFileNames();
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
