#pragma once
// Answers queued for the dialog seam belong to the test that queued them: one left over
// would answer the next test's question.

#include "support/Dialogs.h"

#include <QStringList>
#include <QtTest>

// Fails the current test when it left answers or file names queued, and empties both
// queues either way. Every test class that queues them calls this from its cleanup().
inline void VerifyDialogQueuesEmpty()
{
    const QList<MessageBox::Answer> answers = MessageBox::takeQueuedAnswers();
    const QStringList fileNames = TFileDialog::takeQueuedFileNames();
    QVERIFY2(answers.isEmpty(), qPrintable(QStringLiteral("%1 answer(s) left queued").arg(answers.size())));
    QVERIFY2(fileNames.isEmpty(), qPrintable(QStringLiteral("file names left queued: ") + fileNames.join(", ")));
}
