#pragma once
// The settings dialog: the default folder for save states, whether the settings are saved
// on exit, and the removal of the program's stored settings. OK applies and stores the
// changes at once; the dialog works on the main window's own copies of the two settings.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TdlgSettings : public QDialog {
    Q_OBJECT

public:
    // defaultPath and saveSettingsOnExit must outlive the dialog.
    TdlgSettings(QString &defaultPath, bool &saveSettingsOnExit, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    // Escape leaves the dialog open: only the two buttons close it.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void eDefaultPathExit();
    void ButtonClick(QPushButton *sender);

    QString &DefaultPath;
    bool &SaveSettingsOnExit;

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *eDefaultPath = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *chSaveOnExit = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *chDelRegSettings = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
