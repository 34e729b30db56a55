// Dropping a save state on the window: one local file is taken and opened with the checks,
// questions and messages of File > Open.

#include "app/MainWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace {

// The one local file the drag carries, or an empty path when it carries anything else, a
// folder included.
QString DroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() ? url.toLocalFile() : QString();
}

}  // namespace

void TfmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent *event)
{
    const QString path = DroppedFile(event->mimeData());
    // A drop never replaces the document under an open question.
    if (path.isEmpty() || QuestionInFlight())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: the file may ask first whether to save the edits, and a
    // question opened inside the drop would keep the program it came from waiting.
    QTimer::singleShot(0, this, [this, path] {
        if (!QuestionInFlight())
            openFile(path);
    });
}
