#include "app/StartUp.h"

#include "app/MainWindow.h"
#include "pages/pictures/Pictures.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Runs its work once, right after the window it watches has painted itself for the first
// time and the paint has gone to the screen.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget &window, std::function<void()> work) : QObject(&window), work_(std::move(work))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(work_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

}  // namespace

void StartMainWindow(TfmMain &window, const QString &stateFile)
{
    new AfterFirstPaint(window, [&window] {
        window.BuildPages();
        QApplication::setWindowIcon(ProgramIcon());
    });
    window.show();
    if (!stateFile.isEmpty())
        window.openFile(stateFile);
}
