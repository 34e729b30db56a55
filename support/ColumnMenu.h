#pragma once
// A popup menu whose entries wrap into a new column after a set number of rows.
// Entries are the widget's QActions (caption, icon, data() as tag, objectName).

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAction;
class QEventLoop;
class QFontMetrics;

class ColumnMenu : public QWidget {
    Q_OBJECT
public:
    explicit ColumnMenu(QWidget *parent = nullptr);

    // Entry rowsPerColumn + 1 starts the second column (11: the twelfth entry).
    void setRowsPerColumn(int rows);
    int rowsPerColumn() const { return rowsPerColumn_; }

    // The control the menu was last opened for.
    QWidget *popupComponent() const { return popupComponent_; }
    void setPopupComponent(QWidget *component) { popupComponent_ = component; }

    // Shows the menu with its top-left corner at globalPos and runs until it closes.
    // The chosen entry (or nullptr) is returned; its triggered() signal fires after
    // the menu has closed.
    QAction *exec(const QPoint &globalPos);

    // Where the entry of actions().at(index) is drawn, in widget coordinates; empty for
    // a hidden entry.
    QRect entryRect(int index) const;

    QSize sizeHint() const override;

signals:
    void aboutToShow();

protected:
    void actionEvent(QActionEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // An entry shown in the menu: its action and where it is drawn.
    struct Entry {
        QAction *action;
        QRect rect;
    };

    void relayout();
    int textWidth(const QFontMetrics &metrics, const QString &caption);
    int entryAt(const QPoint &pos) const;
    bool isChoosable(int entry) const;
    // The first choosable entry from `from` on, moving by `step` with wrap-around; -1 if none.
    int choosableFrom(int from, int step) const;
    int entryInNextColumn(int entry, int direction) const;
    // The choosable entries whose caption has key as its mnemonic.
    QList<int> entriesWithMnemonic(QChar key) const;
    void setCurrent(int entry);
    void showStatusTip(const QString &tip);
    void choose(int entry);

    int rowsPerColumn_ = 11;
    QWidget *popupComponent_ = nullptr;
    QList<Entry> entries_;
    QList<int> dividers_;  // x of the line between two columns
    QHash<QString, int> textWidths_;  // by caption, in the menu's font
    QSize size_;
    int current_ = -1;
    QPointer<QAction> chosen_;
    QEventLoop *loop_ = nullptr;
    // Where the pointer was when the menu opened. Until a press inside the menu or a move
    // away from there, a release belongs to the click that opened the menu and chooses nothing.
    QPoint openedAt_;
    bool releaseChooses_ = false;
};
