/*
 * Builds a dialog listing the save's slots, one line each, and lets the user pick one according to
 * the purpose. mayChoose is the one rule behind the greyed rows, setSlot, the OK button's enabled
 * state and accept. In SaveInto every slot in range may be chosen; in Edit only a slot whose taken
 * holds a value. The constructor fills and sizes the list, wires the buttons, then preselects with
 * FirstChoice. slot() reads back the list's current row.
 */
#include "dialogs/dlGameSaveSlot.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Width of the wrapping label in average characters; it also sets the least width of the list,
// since the widest line starts at the label's width.
constexpr int AboutLineCharacters = 56;
constexpr int RowSpacing = 2;

QString SlotLine(const SlotSummary &slot)
{
    // Slots are shown from 1, so index 0 reads "Slot 1:".
    return QStringLiteral("Slot %1:  %2").arg(slot.slot + 1).arg(DescribeSlot(slot));
}

// The slot that comes chosen: for editing, the one the game loaded last when it holds a save,
// else the first that does; to put a party into, the first empty one, else the one loaded last.
int FirstChoice(const GameSaveSummary &save, TdlgGameSaveSlot::Purpose purpose)
{
    const bool forEditing = purpose == TdlgGameSaveSlot::Purpose::Edit;
    const auto wanted = [&save, forEditing](int slot) {
        // A taken slot is wanted when editing and an empty one when saving into.
        return save.perSlot[std::size_t(slot)].taken.has_value() == forEditing;
    };
    if (forEditing && save.lastLoaded && wanted(*save.lastLoaded))
        return *save.lastLoaded;
    for (int slot = 0; slot < GameSaveSlots; ++slot)
        if (wanted(slot))
            return slot;
    // Reached when no slot is wanted, e.g. saving into a save with all four taken: the last loaded
    // slot, or 0 when none is recorded.
    return save.lastLoaded.value_or(0);
}

}  // namespace

TdlgGameSaveSlot::TdlgGameSaveSlot(const GameSaveSummary &save, const QString &fileName, Purpose purpose,
                                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      save_(save), purpose_(purpose)
{
    setObjectName(QStringLiteral("dlgGameSaveSlot"));
    const bool forEditing = purpose == Purpose::Edit;
    setWindowTitle(forEditing ? QStringLiteral("Open Slot") : QStringLiteral("Save Party Into Game Save"));

    auto *about = new QLabel(
        forEditing ? QStringLiteral("%1 holds the game's four save slots.  Choose the one to edit:").arg(fileName)
                   : QStringLiteral("Choose the slot of %1 to put the party into.  A saved game there is "
                                    "replaced:")
                         .arg(fileName),
        this);
    about->setObjectName(QStringLiteral("labAbout"));
    about->setWordWrap(true);
    // The label wraps at about 56 characters and the fixed-size layout grows its height to fit.
    about->setFixedWidth(about->fontMetrics().averageCharWidth() * AboutLineCharacters);

    lstSlots = new QListWidget(this);
    lstSlots->setObjectName(QStringLiteral("lstSlots"));
    // The list is never narrower than the text above it.
    int widest = about->width();
    for (const SlotSummary &slot : save_.perSlot) {
        auto *item = new QListWidgetItem(SlotLine(slot), lstSlots);
        // The arrows pass over a slot that can't be edited.
        if (!mayChoose(slot.slot))
            item->setFlags(Qt::NoItemFlags);
        widest = std::max(widest, lstSlots->fontMetrics().horizontalAdvance(item->text()));
    }
    // Every line whole, and all four without scrolling, with room between them.
    lstSlots->setSpacing(RowSpacing);
    const int frame = 2 * lstSlots->frameWidth();
    // Width is the widest line plus both frames, spacing on either side and two average characters
    // of slack. Height assumes every row is as tall as row 0: with a row hint of 16, spacing 2 and
    // a frame width of 1, (16 + 4) × 4 + 2 = 82.
    lstSlots->setFixedSize(widest + frame + 2 * RowSpacing + lstSlots->fontMetrics().averageCharWidth() * 2,
                           (lstSlots->sizeHintForRow(0) + 2 * RowSpacing) * GameSaveSlots + frame);
    // The size already fits every row, so the scroll bars would only take room.
    lstSlots->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstSlots->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(forEditing ? QStringLiteral("&Open") : QStringLiteral("&Save"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Goes through this class's accept, which refuses a slot that may not be chosen.
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgGameSaveSlot::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click meets the same check as OK.
    connect(lstSlots, &QListWidget::itemDoubleClicked, this, &TdlgGameSaveSlot::accept);
    // A row of -1 (no current row) disables OK as well.
    connect(lstSlots, &QListWidget::currentRowChanged, this, [this](int row) { btnOK->setEnabled(mayChoose(row)); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(lstSlots);
    layout->addWidget(buttons);
    // The dialog takes its layout's size hint and can't be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Made after the connections, so the row change also sets OK's state.
    setSlot(FirstChoice(save_, purpose_));
    lstSlots->setFocus();
}

int TdlgGameSaveSlot::slot() const
{
    // -1 while no row is current.
    return lstSlots->currentRow();
}

void TdlgGameSaveSlot::setSlot(int slot)
{
    // A slot that may not be chosen leaves the current row as it was.
    if (mayChoose(slot))
        lstSlots->setCurrentRow(slot);
}

void TdlgGameSaveSlot::accept()
{
    if (mayChoose(slot()))
        QDialog::accept();
}

bool TdlgGameSaveSlot::mayChoose(int slot) const
{
    // Also turns the -1 of an empty current row into false.
    if (slot < 0 || slot >= GameSaveSlots)
        return false;
    return purpose_ == Purpose::SaveInto || save_.perSlot[std::size_t(slot)].taken.has_value();
}
