#pragma once
// A popup menu whose entries wrap into a new column after a set number of rows.
// Entries are the widget's QActions (caption, icon, data() as tag, objectName).

#include <QWidget>

class QAction;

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

signals:
    void aboutToShow();

protected:
    // (implementation details are private to the implementation)

private:
    int rowsPerColumn_ = 11;
    QWidget *popupComponent_ = nullptr;
};
