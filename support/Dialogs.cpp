/*
 * Routes every message box and file dialog through one shared static Seam, so tests can answer
 * them in advance. Each call first records what it was asked, then takes the oldest queued answer.
 * With none queued and test mode on, it records an unexpected question and answers without showing
 * anything. Otherwise it shows a real Qt dialog and maps the outcome. The take functions hand back
 * the matching list and empty it, so each call returns only what came since the previous one.
 */
#include "support/Dialogs.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// What tests have queued and what the program has asked since.
struct Seam {
    // Filled by setNextAnswer and taken oldest first by show.
    QList<MessageBox::Answer> answers;
    QList<MessageBox::Shown> shown;
    // Filled by setNextFileName; an empty name here stands for a cancelled dialog.
    QStringList fileNames;
    QList<TFileDialog::Executed> executed;
    // Filled by both show and execute, and only in test mode.
    QStringList unexpected;
    // One switch covers message boxes and file dialogs alike.
    bool testMode = false;
};

Seam &seam()
{
    // A function-local static is built on its first call, so no order of static initialisation
    // matters.
    static Seam instance;
    return instance;
}

QMessageBox::Icon iconOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Kind::Information:
        return QMessageBox::Information;
    case MessageBox::Kind::Warning:
        return QMessageBox::Warning;
    case MessageBox::Kind::Error:
        return QMessageBox::Critical;
    case MessageBox::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString titleOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Kind::Information:
        return QStringLiteral("Information");
    case MessageBox::Kind::Warning:
        return QStringLiteral("Warning");
    case MessageBox::Kind::Error:
        return QStringLiteral("Error");
    case MessageBox::Kind::Confirmation:
        return QStringLiteral("Confirm");
    }
    return QString();
}

// Notes that the box was closed without a button, through its title-bar close button:
// QMessageBox answers that with its escape button (No for Yes/No), which would make it
// look like a chosen No. Any close that a button causes comes with the button already set.
class CloseWithoutButtonWatch : public QObject {
public:
    explicit CloseWithoutButtonWatch(QMessageBox &box) : box_(box) { box_.installEventFilter(this); }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // clickedButton is still null only when no button caused the close. Returning false lets
        // the box close as it would anyway.
        if (watched == &box_ && event->type() == QEvent::Close && !box_.clickedButton())
            seen_ = true;
        return false;
    }

private:
    QMessageBox &box_;
    bool seen_ = false;
};

QMessageBox::StandardButtons standardButtons(MessageBox::Buttons buttons)
{
    // ReloadKeep gets no standard buttons, because show adds its own two.
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        return QMessageBox::Ok;
    case MessageBox::Buttons::YesNo:
    case MessageBox::Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageBox::Buttons::SaveDiscardCancel:
        return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    case MessageBox::Buttons::ReloadKeep:
        return QMessageBox::NoButton;
    }
    return QMessageBox::Ok;
}

// "ZS?" from "*.ZS?" cannot be a default suffix; "zst" from "*.zst" can.
QString plainExtension(const QString &defaultExt)
{
    // For example ".txt" gives "txt", while "*" gives an empty string, which execute treats as
    // having no default suffix.
    QString extension = defaultExt;
    if (extension.startsWith(u'*'))
        extension.remove(0, 1);
    if (extension.startsWith(u'.'))
        extension.remove(0, 1);
    if (extension.contains(u'*') || extension.contains(u'?'))
        return QString();
    return extension;
}

} // namespace

MessageBox::Answer MessageBox::show(QWidget *parent, Kind kind, const QString &text, Buttons buttons,
                                    const QString &title)
{
    Seam &queued = seam();
    // Recorded before any answer is chosen, so takeShown also lists boxes that were answered from
    // the queue or in test mode.
    queued.shown.append({kind, text, buttons, title});
    if (!queued.answers.isEmpty())
        return queued.answers.takeFirst();
    if (queued.testMode) {
        queued.unexpected.append(QStringLiteral("message box \"%1\"").arg(text));
        // Also for programs that run the window without a test to fail, such as the benchmark.
        qWarning("MessageBox: unexpected box answered without showing it: %s", qPrintable(text));
        // Each answer is the one a refusal gives: No for a Yes/No box, and Cancel or Keep where
        // they are offered.
        switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo: return Answer::No;
        case Buttons::SaveDiscardCancel: return Answer::Cancel;
        case Buttons::ReloadKeep: return Answer::Keep;
        }
    }

    QMessageBox box(iconOf(kind), title.isEmpty() ? titleOf(kind) : title, text, standardButtons(buttons), parent);
    QPushButton *reload = nullptr;
    // Both Enter and Escape land on No here.
    if (buttons == Buttons::YesNoDefaultNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else if (buttons == Buttons::ReloadKeep) {
        // Custom buttons return no standard code from exec, so the answer is read from
        // clickedButton below.
        reload = box.addButton(QStringLiteral("Reload (lose my changes)"), QMessageBox::DestructiveRole);
        QPushButton *keep = box.addButton(QStringLiteral("Keep my changes"), QMessageBox::RejectRole);
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
    } else if (buttons == Buttons::SaveDiscardCancel) {
        // Yes and No have their Alt keys in every platform's words; these three do not everywhere.
        box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancel"));
    }
    // Must exist before exec so the filter is in place when the box closes.
    CloseWithoutButtonWatch closeWatch(box);
    const int result = box.exec();
    // Checked first, because a title-bar close still ends exec with the escape button's code,
    // which would read as No, Cancel or Keep.
    if (closeWatch.seen())
        return Answer::Closed;
    if (buttons == Buttons::ReloadKeep)
        return box.clickedButton() == reload ? Answer::Reload : Answer::Keep;
    switch (result) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    // Any other result, such as one from a box with no standard button, counts as closed.
    default:
        return Answer::Closed;
    }
}

void MessageBox::setNextAnswer(Answer answer)
{
    seam().answers.append(answer);
}

QList<MessageBox::Answer> MessageBox::takeQueuedAnswers()
{
    // std::exchange hands back the queue and leaves it empty in one step.
    return std::exchange(seam().answers, {});
}

void MessageBox::setTestMode(bool on)
{
    seam().testMode = on;
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    return std::exchange(seam().shown, {});
}

QStringList MessageBox::takeUnexpected()
{
    return std::exchange(seam().unexpected, {});
}

bool TFileDialog::execute(QWidget *parent)
{
    Seam &queued = seam();
    // Recorded before the queue is read, so cancelled and unexpected dialogs are listed too.
    queued.executed.append({title, filter, initialDir});
    if (!queued.fileNames.isEmpty()) {
        const QString answer = queued.fileNames.takeFirst();
        // An empty queued name cancels and leaves fileName as it was. A non-empty one is stored
        // exactly as given, without the native separators a real dialog's choice gets.
        if (answer.isEmpty())
            return false;
        fileName = answer;
        return true;
    }
    if (queued.testMode) {
        queued.unexpected.append(QStringLiteral("file dialog \"%1\"").arg(title));
        qWarning("TFileDialog: unexpected dialog cancelled without showing it: %s", qPrintable(title));
        return false;
    }

    const QFileInfo current(fileName);
    QString startDir = initialDir;
    // A bare name such as "game.zst" has the path ".", which would start the dialog in the working
    // directory. So only a real folder from the last name is used, and only when initialDir is
    // empty.
    if (startDir.isEmpty() && !fileName.isEmpty() && current.path() != QStringLiteral("."))
        startDir = current.path();

    QFileDialog dialog(parent, title, startDir, nameFilters(filter));
    dialog.setAcceptMode(mode_ == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks about overwriting only for files that need not exist, and platform dialogs
    // each in their own way; the question is asked below instead, the same everywhere.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString extension = plainExtension(defaultExt);
    if (!extension.isEmpty())
        dialog.setDefaultSuffix(extension);
    // Only the name part is preselected; the folder comes from startDir.
    if (!fileName.isEmpty())
        dialog.selectFile(current.fileName());

    // Each refusal below shows the dialog again. Only Cancel or closing the dialog ends the loop
    // with false, which leaves fileName unchanged.
    while (dialog.exec() == QDialog::Accepted) {
        const QString chosen = dialog.selectedFiles().value(0);
        const QFileInfo info(chosen);
        if (fileMustExist && !info.isFile()) {
            // Qt's own dialog refuses a missing file itself; a platform dialog may not.
            MessageBox::show(parent, MessageBox::Kind::Warning,
                             QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.")
                                 .arg(info.fileName()),
                             MessageBox::Buttons::Ok, title);
            continue;
        }
        // Any answer but Yes, including a box closed by its title bar, sends the user back to the
        // dialog.
        if (mode_ == Mode::Save && overwritePrompt && info.exists()
            && MessageBox::show(parent, MessageBox::Kind::Warning,
                                QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                                MessageBox::Buttons::YesNo, title)
                   != MessageBox::Answer::Yes) {
            continue;
        }
        // Native form, so that the recent files match the paths stored in earlier runs.
        fileName = QDir::toNativeSeparators(chosen);
        return true;
    }
    return false;
}

QString TFileDialog::nameFilters(const QString &filter)
{
    // For example "Saves|*.ZS?;*.bak" becomes "Saves (*.ZS? *.zs? *.bak *.BAK)". A trailing
    // description with no patterns after it is dropped by the i + 1 check.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            // File systems that tell letter cases apart would hide "game.zst" from "*.ZS?".
            for (const QString &form : {pattern.trimmed(), pattern.trimmed().toLower(), pattern.trimmed().toUpper()}) {
                // The duplicate check keeps a pattern from being listed twice when it already has
                // that letter case.
                if (!patterns.contains(form))
                    patterns.append(form);
            }
        }
        filters.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(u' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

void TFileDialog::setNextFileName(const QString &fileName)
{
    seam().fileNames.append(fileName);
}

QStringList TFileDialog::takeQueuedFileNames()
{
    return std::exchange(seam().fileNames, {});
}

QList<TFileDialog::Executed> TFileDialog::takeExecuted()
{
    return std::exchange(seam().executed, {});
}
