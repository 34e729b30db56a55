#include "BenchWindows.h"

#include "app/MainWindow.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Notes the first paint of the window it watches.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget &window) : window_(window) { window_.installEventFilter(this); }
    ~FirstPaint() override { window_.removeEventFilter(this); }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint)
            seen_ = true;
        return false;
    }

private:
    QWidget &window_;
    bool seen_ = false;
};

long PeakMemoryKiB()
{
    // Linux keeps the process's own peak in VmHWM; its ru_maxrss would also count the copy of
    // the parent that the process was before it started this program.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_maxrss;
#endif
    return 0;
}

}  // namespace

std::unique_ptr<QWidget> MakeBareWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Quernwick"));
    for (const char *menu : {"&File", "&Goodies", "&Options", "&Help"})
        window->menuBar()->addMenu(QString::fromLatin1(menu));
    auto *pages = new QTabWidget(window.get());
    for (const char *page : {"Party Info", "Equipment", "Weapons", "Boy", "Girl", "Sprite"})
        pages->addTab(new QWidget(pages), QString::fromLatin1(page));
    window->setCentralWidget(pages);
    window->setStatusBar(new QStatusBar(window.get()));
    window->resize(430, 352);
    return window;
}

void ShowUntilPainted(QWidget &window, const std::function<void()> &show)
{
    const FirstPaint paint(window);
    if (show)
        show();
    else
        window.show();
    while (!paint.seen())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int RunShownWindowProcess(int argc, char *argv[], const QString &which, const QString &stateFile)
{
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    std::function<void()> show;
    if (which == QLatin1String("bare")) {
        window = MakeBareWindow();
    } else {
        // As the program's own start does it.
        QApplication::setApplicationName(QStringLiteral("Quernwick"));
        auto editor = std::make_unique<TfmMain>();
        show = [shown = editor.get(), stateFile] { StartMainWindow(*shown, stateFile); };
        window = std::move(editor);
    }
    ShowUntilPainted(*window, show);
    // The parent takes the time when this line arrives; what follows is the end of the run.
    QTextStream(stdout) << PeakMemoryKiB() << Qt::endl;
    return 0;
}
