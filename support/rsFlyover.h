#pragma once
// TrsFlyOverButton: a flat caption button that raises its border under the mouse and
// opens its popup menu when pressed with the left mouse button.

#include <QAbstractButton>

class ColumnMenu;

class TrsFlyOverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TrsFlyOverButton(QWidget *parent = nullptr);

    ColumnMenu *popupMenu() const { return popupMenu_; }
    void setPopupMenu(ColumnMenu *menu) { popupMenu_ = menu; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void setFontColor(const QColor &color);
    QColor fontColor() const;

    QSize sizeHint() const override;

signals:
    // Raised with the button as sender just before its menu opens.
    void popup(TrsFlyOverButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ColumnMenu *popupMenu_ = nullptr;
    int tag_ = 0;
    bool hot_ = false;
    bool menuOpen_ = false;
};
