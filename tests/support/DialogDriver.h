#pragma once
// Answers the modal dialogs (or popup menus) of one kind that a test opens, from inside their
// own event loop. A dialog that runs its loop with nobody to answer it would wait there until
// ctest's timeout, so the driver closes whatever it was not given: another kind of dialog,
// one more than expected, or one its answer left open. Each of those, and a dialog that never
// showed, is kept as a fault for the test to check right after the call that opened it:
//
//     DialogDriver<TdlgSkill> skill([](TdlgSkill &dialog) { ...; dialog.reject(); });
//     button->click();
//     QCOMPARE(skill.failure(), QString());

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

class DialogDriverBase : public QObject {
public:
    DialogDriverBase(const char *kind, std::function<bool(QWidget &)> answerIfOfKind, int times)
        : kind_(QString::fromLatin1(kind)), answerIfOfKind_(std::move(answerIfOfKind)), times_(times)
    {
        connect(&poll_, &QTimer::timeout, this, &DialogDriverBase::look);
        poll_.start(PollInterval);
    }
    ~DialogDriverBase() override
    {
        if (answered_)
            answered_->removeEventFilter(this);
    }
    DialogDriverBase(const DialogDriverBase &) = delete;
    DialogDriverBase &operator=(const DialogDriverBase &) = delete;

    // Empty when the dialog showed as often as expected, each time closed by its answer, and
    // nothing else showed; otherwise every fault, in the order they happened.
    QString failure() const
    {
        QStringList all = faults_;
        if (answers_ < times_)
            all << QStringLiteral("%1 showed %2 time(s), expected %3").arg(kind_).arg(answers_).arg(times_);
        return all.join(QStringLiteral("; "));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == answered_ && event->type() == QEvent::Hide)
            answeredHidden_ = true;
        return false;
    }

private:
    static constexpr std::chrono::milliseconds PollInterval{10};

    void look()
    {
        QWidget *front = QApplication::activePopupWidget();
        if (!front)
            front = QApplication::activeModalWidget();
        if (!front || !front->isVisible())
            return;
        if (front == answered_ && !answeredHidden_) {
            faults_ << QStringLiteral("the answer left %1 open").arg(describe(*front));
            close(*front);
            return;
        }
        // Qt's timers do not fire again inside their own handler, so an answer that runs an
        // event loop is not entered twice.
        if (answers_ < times_ && answerIfOfKind_(*front)) {
            ++answers_;
            watch(front);
            return;
        }
        faults_ << QStringLiteral("unexpected %1").arg(describe(*front));
        close(*front);
    }

    void watch(QWidget *widget)
    {
        if (answered_)
            answered_->removeEventFilter(this);
        answered_ = widget;
        // An answer that closed the dialog already hid it.
        answeredHidden_ = !widget->isVisible();
        widget->installEventFilter(this);
    }

    static QString describe(const QWidget &widget)
    {
        QString described = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget.metaObject()->className()),
                                                            widget.windowTitle());
        if (const auto *box = qobject_cast<const QMessageBox *>(&widget))
            described += QStringLiteral(" saying \"%1\"").arg(box->text());
        return described;
    }

    static void close(QWidget &widget)
    {
        if (auto *dialog = qobject_cast<QDialog *>(&widget))
            dialog->reject();
        else
            widget.close();
    }

    QString kind_;
    std::function<bool(QWidget &)> answerIfOfKind_;
    int times_;
    int answers_ = 0;
    QPointer<QWidget> answered_;
    bool answeredHidden_ = false;
    QStringList faults_;
    QTimer poll_;
};

// Answers the next `times` dialogs of class T with answer, which must close the one it is given.
template <typename T>
class DialogDriver : public DialogDriverBase {
public:
    explicit DialogDriver(std::function<void(T &)> answer, int times = 1)
        : DialogDriverBase(T::staticMetaObject.className(),
                           [answer = std::move(answer)](QWidget &widget) {
                               auto *dialog = qobject_cast<T *>(&widget);
                               if (dialog)
                                   answer(*dialog);
                               return dialog != nullptr;
                           },
                           times)
    {
    }
};
