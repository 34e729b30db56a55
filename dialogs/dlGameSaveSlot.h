#pragma once
// The chooser of a slot of the game's battery save: the four slots, each with who is in its party
// at which level and its gold, or "empty". Arrows move, Enter chooses, Escape cancels. To edit, a
// slot must hold a saved game, and the slot the game loaded last comes chosen; to put a party
// into one, any slot goes, an empty one first.

#include "document/GameSaveSlots.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class TdlgGameSaveSlot : public QDialog {
    Q_OBJECT

public:
    enum class Purpose : std::uint8_t { Edit, SaveInto };

    // fileName: the save's file, as the dialog names it.
    TdlgGameSaveSlot(const GameSaveSummary &save, const QString &fileName, Purpose purpose,
                     QWidget *parent = nullptr);

    // The slot chosen (0 to 3), or the one that comes chosen until the user moves.
    int slot() const;
    // Chooses the slot ahead of the user, where it may be chosen.
    void setSlot(int slot);

    // Only a slot that may be chosen closes the dialog.
    void accept() override;

private:
    bool mayChoose(int slot) const;

    GameSaveSummary save_;
    Purpose purpose_;
    QListWidget *lstSlots = nullptr;
    QPushButton *btnOK = nullptr;
};
