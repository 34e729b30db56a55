#pragma once
// TrsFlyOverButton: a flat caption button that raises its border under the mouse and opens its
// popup menu when pressed with the left mouse button, or from the keyboard (OpensPickerMenu)
// once Tab has brought the focus to it.

#include <QAbstractButton>
#include <QColor>

class ColumnMenu;

class TrsFlyOverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TrsFlyOverButton(QWidget *parent = nullptr);

    ColumnMenu *popupMenu() const { return popupMenu_; }
    void setPopupMenu(ColumnMenu *menu) { popupMenu_ = menu; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The caption's design colour; it is drawn readable on the palette (ReadableColor::Ink).
    void setFontColor(const QColor &color);
    QColor fontColor() const;
    // The colour the caption is drawn in now.
    QColor captionColor() const;

    // Raises popup() and opens the menu below the button, as a left press does.
    void showMenu();

    QSize sizeHint() const override;

signals:
    // Raised with the button as sender just before its menu opens.
    void popup(TrsFlyOverButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ColumnMenu *popupMenu_ = nullptr;
    int tag_ = 0;
    QColor fontColor_;
    bool hot_ = false;
    bool menuOpen_ = false;
};
