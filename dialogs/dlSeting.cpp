/*
 * Settings dialog with fixed pixel geometry that writes through references to the caller's default
 * path and save-on-exit flag. Each non-spontaneous show refreshes the controls from those
 * references and clears the removal box. Leaving the path field ends the path with a separator. OK
 * either removes the stored settings after confirmation or stores both settings, then closes;
 * Cancel closes without writing.
 */
#include "dialogs/dlSeting.h"

#include "settings/Registry.h"
#include "settings/SettingsStore.h"
#include "support/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TdlgSettings::TdlgSettings(QString &defaultPath, bool &saveSettingsOnExit, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      DefaultPath(defaultPath),
      SaveSettingsOnExit(saveSettingsOnExit)
{
    setObjectName(QStringLiteral("dlgSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    // Every child below is placed at absolute coordinates that fit this size with the 8-point
    // font.
    setFixedSize(376, 325);

    // Set before the children exist, so that they size themselves with it.
    QFont dialogFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    GroupBox1 = new QGroupBox(QStringLiteral("Default Path for Save-States"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(16, 16, 353, 97);
    eDefaultPath = new QLineEdit(GroupBox1);
    eDefaultPath->setObjectName(QStringLiteral("eDefaultPath"));
    eDefaultPath->setGeometry(16, 24, 321, 21);
    // Routes the line edit's focus-out events through eventFilter below.
    eDefaultPath->installEventFilter(this);
    Label1 = new QLabel(
        QStringLiteral("Enter the path you would like the program to default to for your save-state files."), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(16, 52, 321, 36);

    GroupBox2 = new QGroupBox(QStringLiteral("Misc. Settings"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(16, 120, 353, 73);
    chSaveOnExit = new QCheckBox(QStringLiteral("&Save Settings on Exit"), GroupBox2);
    chSaveOnExit->setObjectName(QStringLiteral("chSaveOnExit"));
    chSaveOnExit->setGeometry(16, 32, 321, 17);

    GroupBox3 = new QGroupBox(QStringLiteral("Program Removal"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(16, 200, 353, 73);
    chDelRegSettings = new QCheckBox(GroupBox3);
    chDelRegSettings->setObjectName(QStringLiteral("chDelRegSettings"));
    chDelRegSettings->setGeometry(16, 24, 17, 17);
    Label2 = new QLabel(QStringLiteral("When ready to remove the program, check this box to Erase the program's "
                                       "registry entries."),
                        GroupBox3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(40, 24, 297, 40);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(200, 288, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(292, 288, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, [this] { ButtonClick(btnOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { ButtonClick(btnCancel); });

    // Tab runs OK, Cancel, path, save-on-exit, removal box.
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, eDefaultPath);
    setTabOrder(eDefaultPath, chSaveOnExit);
    setTabOrder(chSaveOnExit, chDelRegSettings);
}

void TdlgSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

void TdlgSettings::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Skipping QDialog::keyPressEvent is what keeps Escape from calling reject.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TdlgSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Only a move to another control of the dialog completes the folder, not another
    // window coming to the front.
    if (watched == eDefaultPath && event->type() == QEvent::FocusOut) {
        // The cast holds because every FocusOut event is a QFocusEvent.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            eDefaultPathExit();
    }
    // The event is not swallowed; the line edit still receives its focus-out.
    return QDialog::eventFilter(watched, event);
}

void TdlgSettings::FormShow()
{
    eDefaultPath->setText(DefaultPath);
    chSaveOnExit->setChecked(SaveSettingsOnExit);
    // The removal box starts unchecked on every show, so a check from an earlier opening doesn't
    // carry over.
    chDelRegSettings->setChecked(false);
    eDefaultPath->setFocus();
}

void TdlgSettings::eDefaultPathExit()
{
    const QString text = eDefaultPath->text();
    const QChar separator = QDir::separator();
    // E.g. on Windows "C:\Saves" becomes "C:\Saves\"; an empty field stays empty and a path
    // already ending in the separator is left alone.
    if (!text.isEmpty() && !text.endsWith(separator))
        eDefaultPath->setText(text + separator);
}

void TdlgSettings::ButtonClick(QPushButton *sender)
{
    if (sender != btnOK) {
        // Cancel writes nothing to the references.
        reject();
        return;
    }
    try {
        if (chDelRegSettings->isChecked()) {
            // Only No skips the removal; any other answer goes ahead.
            if (MessageBox::show(this, MessageBox::Kind::Confirmation,
                                 QStringLiteral("Are you sure you want to remove the program's registry settings?"),
                                 MessageBox::Buttons::YesNo)
                != MessageBox::Answer::No) {
                // Nothing may write the settings back at the end of this run.
                SaveSettingsOnExit = false;
                // In this branch the path field and the save-on-exit box are not applied.
                RemoveRegistrySettings();
            }
        } else {
            // The caller's copies change before SaveCommonSettings runs, so they keep the new
            // values even when it throws.
            DefaultPath = eDefaultPath->text();
            SaveSettingsOnExit = chSaveOnExit->isChecked();
            ProgramSettings settings;
            settings.DefaultPath = DefaultPath;
            settings.SaveSettingsOnExit = SaveSettingsOnExit;
            SaveCommonSettings(settings);
        }
    } catch (const RegistryError &error) {
        // The error is shown, then the dialog still accepts.
        MessageBox::show(this, MessageBox::Kind::Error, error.message(), MessageBox::Buttons::Ok);
    }
    // OK closes the dialog whatever happened above.
    accept();
}
