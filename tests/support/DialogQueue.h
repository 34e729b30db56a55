#pragma once
// Answers queued for the dialog seam belong to the test that queued them: one left over
// would answer the next test's question. A question test mode answered unasked is a fault
// of the test that raised it.

#include "support/Dialogs.h"

#include <QStringList>
#include <QTest>

// Fails the current test when it left answers or file names queued, or when test mode
// answered a box or file dialog nobody queued an answer for, naming each; empties all
// three either way. Every test class that turns test mode on calls this from its cleanup().
inline void VerifyDialogQueuesEmpty()
{
    const QList<MessageBox::Answer> answers = MessageBox::takeQueuedAnswers();
    const QStringList fileNames = TFileDialog::takeQueuedFileNames();
    const QStringList unexpected = MessageBox::takeUnexpected();
    QStringList faults;
    if (!answers.isEmpty())
        faults << QStringLiteral("%1 answer(s) left queued").arg(answers.size());
    if (!fileNames.isEmpty())
        faults << QStringLiteral("file names left queued: ") + fileNames.join(QStringLiteral(", "));
    for (const QString &question : unexpected)
        faults << QStringLiteral("unexpected ") + question;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// The texts of the message boxes shown since the last call, oldest first.
inline QStringList TakeShownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown &box : MessageBox::takeShown())
        texts << box.text;
    return texts;
}
