#pragma once
// The dialog that asks where RetroArch runs the game to edit: host and port of its network
// commands, with what to turn on in RetroArch and the risk of that port.

#include "live/RetroArchAddress.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

class TdlgRunningGame : public QDialog {
    Q_OBJECT

public:
    explicit TdlgRunningGame(const RetroArchAddress &address, QWidget *parent = nullptr);

    // The address as the dialog shows it.
    RetroArchAddress address() const;

private:
    QLineEdit *eHost = nullptr;
    QSpinBox *ePort = nullptr;
};
