#include "BenchWindows.h"

#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"

#include <QApplication>
#include <QEvent>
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

void ShowUntilPainted(QWidget &window, const std::function<void()> &afterShow)
{
    const FirstPaint paint(window);
    window.show();
    if (afterShow)
        afterShow();
    while (!paint.seen())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int RunShownWindowProcess(int argc, char *argv[], const QString &which, const QString &stateFile)
{
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    std::function<void()> afterShow;
    if (which == QLatin1String("bare")) {
        window = MakeBareWindow();
    } else {
        // As the program's own start does it.
        QApplication::setApplicationName(QStringLiteral("Quernwick"));
        QApplication::setWindowIcon(ProgramIcon());
        auto editor = std::make_unique<TfmMain>();
        if (!stateFile.isEmpty())
            afterShow = [shown = editor.get(), stateFile] { shown->OpenNamedFile(stateFile); };
        window = std::move(editor);
    }
    ShowUntilPainted(*window, afterShow);
    // The parent takes the time when this line arrives; what follows is the end of the run.
    QTextStream(stdout) << PeakMemoryKiB() << Qt::endl;
    return 0;
}
