/*
 * Asks for the host and port of the emulator's network commands, prefilled from the given address,
 * above a label with help text built from that port. The port spin box is limited to 1–65535. OK
 * is disabled while the host is blank. address() reads back the trimmed host and the port,
 * whatever the dialog ended with.
 */
#include "dialogs/dlRunningGame.h"

#include "live/RetroArchLink.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int AboutLineCharacters = 60;

}  // namespace

TdlgRunningGame::TdlgRunningGame(const RetroArchAddress &address, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgRunningGame"));
    setWindowTitle(QStringLiteral("Open Running Game"));

    auto *about = new QLabel(
        QStringLiteral("Quernwick reads and changes the party of the game RetroArch is running, through "
                       "RetroArch's network commands.\n\n%1\n\nRetroArch listens on every network interface, with "
                       "no password: keep its port closed to other computers.")
            .arg(RetroArchNetworkCommandsHelp(address.port)),
        this);
    about->setObjectName(QStringLiteral("labAbout"));
    about->setWordWrap(true);
    // Lines of a comfortable length in the platform's font; the dialog grows to the height the
    // text then takes.
    about->setFixedWidth(about->fontMetrics().averageCharWidth() * AboutLineCharacters);

    eHost = new QLineEdit(address.host, this);
    eHost->setObjectName(QStringLiteral("eHost"));
    ePort = new QSpinBox(this);
    ePort->setObjectName(QStringLiteral("ePort"));
    // Keeps the value within quint16 for the cast in address(); port 0 can't be entered.
    ePort->setRange(1, 65535);
    // Set after the range, so a port outside it is clamped into 1–65535.
    ePort->setValue(address.port);
    // Created without a parent; it takes the dialog as parent once added to the layout below.
    auto *where = new QFormLayout;
    where->addRow(QStringLiteral("&Host:"), eHost);
    where->addRow(QStringLiteral("&Port:"), ePort);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A host that says nothing can't be reached.
    connect(eHost, &QLineEdit::textChanged, this, [this, buttons] {
        // Whitespace alone counts as empty, the same trim address() applies.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!eHost->text().trimmed().isEmpty());
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(where);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

RetroArchAddress TdlgRunningGame::address() const
{
    // The spin box range keeps the value within quint16.
    return {eHost->text().trimmed(), static_cast<quint16>(ePort->value())};
}
