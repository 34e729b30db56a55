#include "dialogs/dlSkill.h"

#include "game/PartyModel.h"
#include "support/Dialogs.h"
#include "support/ReadableColor.h"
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

namespace {

// A box has room for one level digit only, and two of progress, which the game keeps below 100.
constexpr int HighestShownLevel = 9;
constexpr int HighestShownProgress = 99;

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
        // Dark green, and as readable on a dark palette.
        ReadableColor::SetDesignColor(box, Qt::darkGreen);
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

void TdlgSkill::setSkillKind(SkillKind kind)
{
    Kind = kind;
}

void TdlgSkill::setCharacter(Character who)
{
    Who = who;
}

void TdlgSkill::setParty(const PartyModel &party)
{
    Party = party;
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
    CharacterName = Party.character(Who).name.left(6);
    if (Kind == SkillKind::Weapon) {
        setWindowTitle(QStringLiteral("Weapon Skill - ") + CharacterName);
        LoadWeaponSkills();
    } else {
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
    if (SaveSkills())
        accept();
}

std::array<Skill, TdlgSkill::ItemCount> *TdlgSkill::Skills()
{
    // The Boy knows no magic.
    if (Kind == SkillKind::Magic && !HasMagic(Who))
        return nullptr;
    return &Party.character(Who).skills(Kind);
}

void TdlgSkill::LoadWeaponSkills()
{
    if (!Skills())
        return;
    for (int i = 0; i < ItemCount; ++i) {
        const PartyWeapon &weapon = Party.weapons[std::size_t(i)];
        LoadItem(i, weapon.owned, weapon.owned ? ToQString(WeaponName(i, weapon.level - 1)) : QString());
    }
}

void TdlgSkill::LoadMagicSkills()
{
    if (!Skills())
        return;
    const PartyCharacter &character = Party.character(Who);
    for (int i = 0; i < ItemCount; ++i) {
        const bool known = character.knowsSpirit[std::size_t(i)];
        LoadItem(i, known, known ? ToQString(SpiritNames[std::size_t(i)]) : QString());
    }
}

void TdlgSkill::LoadItem(int item, bool shown, const QString &name)
{
    const std::array<Skill, ItemCount> &skills = *Skills();
    labNames[std::size_t(item)]->setText(name);
    eSkills[std::size_t(item)]->setVisible(shown);
    if (shown)
        eSkills[std::size_t(item)]->setText(
            FormatProgress(std::min<int>(skills[std::size_t(item)].progress, HighestShownProgress)));
    // The levels go in once both boxes of a row have their progress.
    if (item % 2 == 1) {
        for (const int i : {item - 1, item}) {
            QLineEdit *box = eSkills[std::size_t(i)];
            box->setText(SetLevelDigit(std::min<int>(skills[std::size_t(i)].level, HighestShownLevel), box->text()));
        }
    }
}

bool TdlgSkill::SaveSkills()
{
    std::array<Skill, ItemCount> *skills = Skills();
    if (!skills)
        return true;
    // Nothing is written unless every shown box can be: a half-written set of levels is worse
    // than none.
    const int incomplete = FirstIncompleteBox();
    if (incomplete >= 0) {
        MessageBox::show(this, MessageBox::Kind::Warning,
                         QStringLiteral("Please complete the skill level of %1: one digit for the level "
                                        "and two for the progress.")
                             .arg(labNames[std::size_t(incomplete)]->text()),
                         MessageBox::Buttons::Ok);
        eSkills[std::size_t(incomplete)]->setFocus();
        return false;
    }
    // Only what the dialog shows is written: a hidden item keeps its stored level and progress,
    // also where its level shares a byte with a shown item's.
    for (int i = 0; i < ItemCount; ++i) {
        const QLineEdit *box = eSkills[std::size_t(i)];
        if (box->isHidden())
            continue;
        Skill &skill = (*skills)[std::size_t(i)];
        skill.level = static_cast<std::uint8_t>(box->text().front().digitValue());
        skill.progress = static_cast<std::uint8_t>(box->text().mid(2, 2).toUInt());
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
