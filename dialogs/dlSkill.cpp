#include "dialogs/dlSkill.h"

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/ZSTproc.h"
#include "support/Dialogs.h"
#include "support/Support.h"

#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <optional>

namespace {

// A box has room for one level digit only.
constexpr int HighestShownLevel = 9;

constexpr int PanelWidth = 153;
constexpr int PanelHeight = 41;
constexpr int PanelLeft[2] = {16, 167};
constexpr int PanelTop[4] = {16, 55, 94, 133};
constexpr int LabelLeft = 48;
constexpr int LabelTop = 14;

}  // namespace

TdlgSkill::TdlgSkill(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("dlgSkill"));
    setWindowTitle(QStringLiteral("dlgSkill"));
    setFixedSize(339, 244);

    // Set before the children exist, so that they size themselves with it.
    QFont dialogFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    QFont boxFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    boxFont.setPointSize(8);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(16, 200, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(244, 200, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, [this] { ButtonClick(btnOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { ButtonClick(btnCancel); });

    for (int i = 0; i < ItemCount; ++i) {
        const QString number = QString::number(i + 1);

        QFrame *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("Panel") + number);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(PanelLeft[i % 2], PanelTop[i / 2], PanelWidth, PanelHeight);

        QLineEdit *box = new QLineEdit(panel);
        box->setObjectName(QStringLiteral("eSkill") + number);
        // Level, colon, two progress digits, all required; the mask also caps the box at four
        // characters.
        box->setInputMask(QStringLiteral("9:99;_"));
        box->setFont(boxFont);
        QPalette boxPalette = box->palette();
        boxPalette.setColor(QPalette::Text, Qt::darkGreen);
        box->setPalette(boxPalette);
        box->setGeometry(8, 9, 34, 22);
        eSkills[i] = box;

        QLabel *label = new QLabel(QStringLiteral("SkillName") + number, panel);
        label->setObjectName(QStringLiteral("labName") + number);
        label->setGeometry(LabelLeft, LabelTop, PanelWidth - LabelLeft - panel->frameWidth() - 2,
                           label->fontMetrics().height());
        labNames[i] = label;
    }

    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, eSkills[0]);
    for (int i = 1; i < ItemCount; ++i)
        setTabOrder(eSkills[i - 1], eSkills[i]);
}

void TdlgSkill::setSkillKind(int skillKind)
{
    SkillKind = skillKind;
}

void TdlgSkill::setCharacter(int character)
{
    Character = character;
}

void TdlgSkill::setStateBuffer(StateBuffer *stateBuffer)
{
    StateBuffer_ = stateBuffer;
}

QString TdlgSkill::FormatProgress(int progress)
{
    return QStringLiteral("0:") + PadLeftZeros(QString::number(progress), 2);
}

QString TdlgSkill::SetLevelDigit(int level, const QString &text)
{
    return (QString::number(level) + text.mid(1)).left(4);
}

void TdlgSkill::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

void TdlgSkill::FormShow()
{
    if (!StateBuffer_)
        return;
    CharacterName = GetFieldText(*StateBuffer_, Character).left(6);
    if (SkillKind == 0) {
        setWindowTitle(QStringLiteral("Weapon Skill - ") + CharacterName);
        LoadWeaponSkills();
    } else if (SkillKind == 1) {
        setWindowTitle(QStringLiteral("Magic Skill - ") + CharacterName);
        LoadMagicSkills();
    }
    FocusFirstBox();
}

void TdlgSkill::ButtonClick(QPushButton *sender)
{
    if (sender != btnOK) {
        reject();
        return;
    }
    const bool saved = SkillKind == 0 ? SaveWeaponSkills() : SaveMagicSkills();
    if (saved)
        accept();
}

std::optional<TdlgSkill::SkillFields> TdlgSkill::WeaponFields() const
{
    if (Character < 1 || Character > CharacterCount)
        return std::nullopt;
    const TCharacterFields &fields = CharacterFields[std::size_t(Character - 1)];
    return SkillFields{fields.firstWeaponSkillPair, fields.firstWeaponProgress, 0};
}

std::optional<TdlgSkill::SkillFields> TdlgSkill::MagicFields() const
{
    // The Boy knows no magic.
    if (Character != 2 && Character != 3)
        return std::nullopt;
    const TCharacterFields &fields = CharacterFields[std::size_t(Character - 1)];
    return SkillFields{fields.firstMagicSkillPair, fields.firstMagicProgress, fields.firstSpiritByte};
}

void TdlgSkill::LoadWeaponSkills()
{
    const std::optional<SkillFields> fields = WeaponFields();
    if (!StateBuffer_ || !fields)
        return;
    for (int i = 0; i < ItemCount; ++i) {
        const WeaponSlot slot = DecodeWeaponSlot(GetFieldText(*StateBuffer_, FirstWeaponRingField + i));
        const bool owned = slot.levelIndex != EmptySlot;
        // A ring byte may hold a level index the game never reaches; name it by the highest level.
        LoadItem(i, owned, owned ? ToQString(WeaponName(i, slot.levelIndex)) : QString(), *fields);
    }
}

void TdlgSkill::LoadMagicSkills()
{
    const std::optional<SkillFields> fields = MagicFields();
    if (!StateBuffer_ || !fields)
        return;
    for (int i = 0; i < ItemCount; ++i) {
        const bool known = DecodeSpiritMagic(GetFieldText(*StateBuffer_, fields->spirits + i), Character) != 0;
        LoadItem(i, known, known ? ToQString(SpiritNames[i]) : QString(), *fields);
    }
}

void TdlgSkill::LoadItem(int item, bool shown, const QString &name, const SkillFields &fields)
{
    labNames[item]->setText(name);
    eSkills[item]->setVisible(shown);
    if (shown) {
        const int progress = DecodeSkillPercent(GetFieldText(*StateBuffer_, fields.progress + item));
        eSkills[item]->setText(FormatProgress(progress));
    }
    // Each pair byte holds the levels of two items; it is read once the right one is done.
    if (item % 2 == 1) {
        const SkillPair levels = DecodeSkillPair(GetFieldText(*StateBuffer_, fields.levelPairs + item / 2));
        QLineEdit *left = eSkills[item - 1];
        QLineEdit *right = eSkills[item];
        left->setText(SetLevelDigit(std::min<int>(levels.high, HighestShownLevel), left->text()));
        right->setText(SetLevelDigit(std::min<int>(levels.low, HighestShownLevel), right->text()));
    }
}

bool TdlgSkill::SaveWeaponSkills()
{
    const std::optional<SkillFields> fields = WeaponFields();
    return !StateBuffer_ || !fields || SaveSkills(*fields);
}

bool TdlgSkill::SaveMagicSkills()
{
    const std::optional<SkillFields> fields = MagicFields();
    return !StateBuffer_ || !fields || SaveSkills(*fields);
}

bool TdlgSkill::SaveSkills(const SkillFields &fields)
{
    // Nothing is written unless every shown box can be: a half-written set of levels is worse
    // than none.
    const int incomplete = FirstIncompleteBox();
    if (incomplete >= 0) {
        MessageBox::show(this, MessageBox::Kind::Warning,
                         QStringLiteral("Please complete the skill level of %1: one digit for the level "
                                        "and two for the progress.")
                             .arg(labNames[incomplete]->text()),
                         MessageBox::Buttons::Ok);
        eSkills[incomplete]->setFocus();
        return false;
    }

    // Only what the dialog shows is written: a hidden item keeps its stored level and
    // progress, also where its level shares a byte with a shown item's.
    for (int i = 0; i < ItemCount; ++i) {
        const QLineEdit *box = eSkills[i];
        if (!box->isHidden())
            PutField(*StateBuffer_, box->text().mid(2, 2).toUInt(), 0, fields.progress + i);
        if (i % 2 == 0)
            continue;
        const QLineEdit *left = eSkills[i - 1];
        const int pairField = fields.levelPairs + i / 2;
        const SkillPair stored = DecodeSkillPair(GetFieldText(*StateBuffer_, pairField));
        const auto levelOf = [](const QLineEdit *shown, std::uint8_t kept) {
            return shown->isHidden() ? kept : static_cast<std::uint8_t>(shown->text().front().digitValue());
        };
        PutField(*StateBuffer_, levelOf(left, stored.high), levelOf(box, stored.low), pairField);
    }
    return true;
}

int TdlgSkill::FirstIncompleteBox() const
{
    for (int i = 0; i < ItemCount; ++i) {
        if (!eSkills[i]->isHidden() && !eSkills[i]->hasAcceptableInput())
            return i;
    }
    return -1;
}

void TdlgSkill::FocusFirstBox()
{
    // The first box is hidden when its weapon or spirit is missing; then the next shown one
    // takes the focus.
    const auto shown = std::find_if(eSkills.begin(), eSkills.end(), [](QLineEdit *box) { return !box->isHidden(); });
    if (shown != eSkills.end())
        (*shown)->setFocus();
    else
        btnOK->setFocus();
}
