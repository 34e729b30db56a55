#pragma once
// MenuPicture: a 16x16 picture in a sunken frame that opens a menu of choices, on a right click
// or, once Tab has brought the focus to it, with Space, Enter, Alt+Down or the Menu key.
// A QLabel, so that its picture is set and read as a label's pixmap.

#include <QLabel>
#include <QMenu>
#include <QPointer>

class MenuPicture : public QLabel {
    Q_OBJECT
public:
    explicit MenuPicture(QWidget *parent = nullptr);

    QMenu *menu() const { return menu_; }
    void setMenu(QMenu *menu) { menu_ = menu; }
    // What the picture shows, in words ("Boy"): its tool tip, and what a screen reader says
    // after the accessible name.
    QString pictureText() const { return toolTip(); }
    void setPictureText(const QString &text);

    // Raises popup() and opens the menu below the picture, as the keys do.
    void showMenu();

    QSize sizeHint() const override;

signals:
    // Raised with the picture as sender just before its menu opens.
    void popup(MenuPicture *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showMenuAt(const QPoint &globalPos);

    QPointer<QMenu> menu_;
};
