/*
 * Builds the table of named party values through which the command line and the edits read and
 * change a PartyModel. Each PartyValue joins a name, the StatePart a save rewrites, a range and
 * closures that get the value, spell it as text, parse text, refuse an edit and put it into the
 * model. MakePartyValues fills one static vector once, in a fixed order: gold, items, armour slots
 * with their wearers, weapons, then each character. Lookups by name hand out pointers into that
 * vector, and the edit functions compare two models value by value, so a pointer's place in the
 * vector is also its table order.
 */
#include "game/PartyValues.h"

#include "game/FieldAccess.h"
#include "support/Support.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <span>

namespace {

using Refusal = std::optional<QString>;

// "boy", as a name starts; "the Boy", as a message speaks of him.
QString KeyOf(Character who)
{
    // The lower-cased title, e.g. "Girl" gives "girl"; every character value's name starts with
    // it.
    return ToQString(CharacterTitles[IndexOf(who)]).toLower();
}
QString TitleOf(Character who)
{
    return QStringLiteral("the ") + ToQString(CharacterTitles[IndexOf(who)]);
}
// By holder and wearer code: 0 nobody, 1 Boy, 2 Girl, 3 Sprite.
const QStringList Holders = [] {
    // Index 0 is nobody and Characters follows the character indices, so the list index is the
    // holder or wearer code: 2 is "girl".
    QStringList holders{QStringLiteral("nobody")};
    for (const Character who : Characters)
        holders << KeyOf(who);
    return holders;
}();
// In weapon-index order, so Weapons[w] names ring slot FirstWeaponRingField + w and weapon skill
// w.
constexpr std::array<const char *, WeaponCount> Weapons{"claw", "sword", "axe",       "spear",
                                                        "whip", "bow",   "boomerang", "javelin"};

// names[0] is what an empty slot shows; entry i from 1 on is armour number base + i - 1.
struct ArmorGroupNames {
    const char *key;    // head.1 .. head.11
    const char *title;  // for --help
    int base;           // the armour number of the table's entry 1
    std::span<const std::string_view> names;
};
const std::array<ArmorGroupNames, ArmorGroupCount> ArmorGroupsNamed{{
    {"head", "head gear", HeadGearBase, HeadGearNames},
    {"body", "body armour", BodyArmorBase, BodyArmorNames},
    {"wrist", "wrist armour", WristArmorBase, WristArmorNames},
}};

std::int64_t NumberOf(const PartyValueData &data)
{
    // A value holding text reads as 0.
    const std::int64_t *number = std::get_if<std::int64_t>(&data);
    return number ? *number : 0;
}

QString TextOf(const PartyValueData &data)
{
    const QString *text = std::get_if<QString>(&data);
    return text ? *text : QString();
}

// A name of the game as a command line writes it: lower case, words joined by "-", signs
// dropped ("<Bare Head>" is "bare-head", "Faerie's Ring" "faeries-ring").
QString Spelled(std::string_view name)
{
    QString spelled;
    for (const char c : name) {
        // Only ASCII letters and digits are kept, lowered. A space or dash becomes one "-" only
        // once a letter or digit is in and never twice in a row, so leading and doubled separators
        // vanish while a trailing one stays.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            spelled += QChar(c).toLower();
        else if ((c == ' ' || c == '-') && !spelled.isEmpty() && !spelled.endsWith(u'-'))
            spelled += u'-';
    }
    return spelled;
}

// Digits alone, leading zeros and all, within [lowest, highest].
std::optional<std::int64_t> WholeNumber(const QString &text, std::int64_t lowest, std::int64_t highest)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    std::int64_t number = 0;
    for (const QChar c : text) {
        // Checked after each digit, so a long run of digits stops as soon as it passes highest:
        // with highest 999, "0001000" fails at its last digit, while "007" reads as 7.
        number = number * 10 + (c.unicode() - u'0');
        if (number > highest)
            return std::nullopt;
    }
    // The lower bound is checked only at the end, so "0" against a weapon level's lowest of 1 is
    // refused.
    return number >= lowest ? std::optional(number) : std::nullopt;
}

QString NotInParty(Character who)
{
    return QStringLiteral("%1 is not in the party").arg(TitleOf(who));
}

QString AilmentName(int entry)
{
    return Spelled(StatusNames[std::size_t(entry)]);
}

QString AilmentNames()
{
    QStringList names;
    for (int entry = 0; entry < StatusCount; ++entry)
        names << AilmentName(entry);
    return names.join(QStringLiteral(", "));
}

// Names follow StatusNames order and are joined by bare commas, the form ParseAilments splits on;
// a word with no ailment bit gives "none".
QString SpellAilments(std::int64_t word)
{
    QStringList names;
    for (int entry = 0; entry < StatusCount; ++entry)
        if (word & StatusMasks[std::size_t(entry)])
            names << AilmentName(entry);
    return names.isEmpty() ? QStringLiteral("none") : names.join(u',');
}

std::optional<PartyValueData> ParseAilments(const QString &text)
{
    // "none" counts only alone. Every other comma-separated name must equal an entry's spelled
    // name exactly or the whole text is refused; a name given twice ORs the same mask again.
    if (text == u"none")
        return std::int64_t(0);
    std::int64_t word = 0;
    for (const QString &name : text.split(u',')) {
        int entry = 0;
        while (entry < StatusCount && AilmentName(entry) != name)
            ++entry;
        if (entry == StatusCount)
            return std::nullopt;
        word |= StatusMasks[std::size_t(entry)];
    }
    return word;
}

// A bare row; the spelling, get, put and refuse are set by the caller.
PartyValue Row(const QString &name, PartOfState part, std::int64_t lowest = 0, std::int64_t highest = 0)
{
    PartyValue value;
    value.name = name;
    value.part = part;
    value.lowest = lowest;
    value.highest = highest;
    return value;
}

// The ways a value is spelled, each with its reader.
void SpellAsNumber(PartyValue &value)
{
    value.spelling = ValueSpelling::Number;
    value.spell = [](const PartyValueData &data) { return QString::number(NumberOf(data)); };
    // The bounds are captured now, so lowest and highest must be on the row before this call;
    // AddWeapons and CharacterNumber set them first.
    const std::int64_t lowest = value.lowest;
    const std::int64_t highest = value.highest;
    value.parse = [lowest, highest](const QString &text, const PartyModel &) -> std::optional<PartyValueData> {
        if (const std::optional<std::int64_t> number = WholeNumber(text, lowest, highest))
            return *number;
        return std::nullopt;
    };
    value.takes = QStringLiteral("%1 to %2").arg(lowest).arg(highest);
}

void SpellAsWords(PartyValue &value, const QStringList &words)
{
    value.spelling = ValueSpelling::Word;
    value.spell = [words](const PartyValueData &data) {
        const std::int64_t number = NumberOf(data);
        // A number outside the list, or one whose word is empty, shows as "#" and the number: an
        // unnamed armour number 200 shows "#200".
        return number >= 0 && number < words.size() && !words.at(number).isEmpty() ? words.at(number)
                                                                                    : QStringLiteral("#%1").arg(number);
    };
    value.parse = [words](const QString &text, const PartyModel &) -> std::optional<PartyValueData> {
        // Empty text is refused outright, since it would otherwise match an empty entry of the
        // list and parse as that number.
        const qsizetype at = text.isEmpty() ? -1 : words.indexOf(text);
        return at >= 0 ? std::optional<PartyValueData>(std::int64_t(at)) : std::nullopt;
    };
}

void SpellAsYesNo(PartyValue &value)
{
    SpellAsWords(value, {QStringLiteral("no"), QStringLiteral("yes")});
    // Set after SpellAsWords, which leaves the spelling as Word; no is 0 and yes is 1.
    value.spelling = ValueSpelling::YesNo;
    value.takes = QStringLiteral("yes or no");
}

// Each value's rows.

void AddGold(std::vector<PartyValue> &values)
{
    // One row in its own group; put stores the number unchecked, relying on the parse's range.
    PartyValue gold = Row(QStringLiteral("gold"), {StatePart::Gold}, 0, 9999999);
    SpellAsNumber(gold);
    gold.group = gold.name;
    gold.get = [](const PartyModel &party) { return PartyValueData(std::int64_t(party.gold)); };
    gold.put = [](PartyModel &party, const PartyValueData &data) {
        party.gold = static_cast<std::uint32_t>(NumberOf(data));
    };
    values.push_back(gold);
}

void AddItems(std::vector<PartyValue> &values)
{
    QStringList counted;
    QStringList keys;
    for (const TItemDef &item : ItemDefs)
        (IsKeyItem(int(&item - ItemDefs.data())) ? keys : counted) << ToQString(item.key);
    for (int item = 0; item < ItemKinds; ++item) {
        const auto at = std::size_t(item);
        // Every item row shares the Items part, since a save rebuilds the whole ring for any one
        // change. Key items take 0 or 1, spelled no or yes; the others take 0 to 7.
        PartyValue count = Row(ToQString(ItemDefs[at].key), {StatePart::Items}, 0, IsKeyItem(item) ? 1 : 7);
        if (IsKeyItem(item)) {
            SpellAsYesNo(count);
            count.group = keys.join(QStringLiteral(", "));
        } else {
            SpellAsNumber(count);
            count.group = counted.join(QStringLiteral(", "));
        }
        count.get = [at](const PartyModel &party) { return PartyValueData(std::int64_t(party.itemCounts[at])); };
        count.put = [at](PartyModel &party, const PartyValueData &data) {
            party.itemCounts[at] = static_cast<int>(NumberOf(data));
        };
        values.push_back(count);
    }
}

void AddArmor(std::vector<PartyValue> &values)
{
    for (const ArmorGroup g : ArmorGroups) {
        const ArmorGroupNames &named = ArmorGroupsNamed[std::size_t(g)];
        // By armour number: the group's names; the empty slot is "nothing".
        QStringList words(256);
        // words has one entry per armour number, 0..255: for body armour, name entries 1..20 land
        // at numbers 22..41, and numbers with no name stay empty and show as "#n".
        for (std::size_t entry = 1; entry < named.names.size(); ++entry)
            words[named.base + qsizetype(entry) - 1] = Spelled(named.names[entry]);
        // The empty slot, number 255, is spelled from the table's entry 0.
        words[EmptySlot] = Spelled(named.names[0]);
        QStringList choices = words;
        // The choices for the help text drop the unnamed numbers.
        choices.removeAll(QString());
        const QString group = QStringLiteral("%1.1 .. %1.%2").arg(QLatin1String(named.key)).arg(ArmorSlotsPerGroup);
        for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
            const auto slot = std::size_t(k);
            const QString name = QStringLiteral("%1.%2").arg(QLatin1String(named.key)).arg(k + 1);
            PartyValue piece = Row(name, {StatePart::Armor});
            SpellAsWords(piece, words);
            piece.group = group;
            piece.takes = QStringLiteral("the %1 in the slot: ").arg(QLatin1String(named.title))
                          + choices.join(QStringLiteral(", "))
                          + QStringLiteral("; a piece put in by hand is worn by nobody until the game puts it on");
            piece.get = [g, slot](const PartyModel &party) {
                return PartyValueData(std::int64_t(party.group(g)[slot].number));
            };
            piece.put = [g, slot](PartyModel &party, const PartyValueData &data) {
                ArmorPiece &held = party.group(g)[slot];
                const auto number = static_cast<std::uint8_t>(NumberOf(data));
                // A new number clears the wearer; putting the number already there keeps the
                // wearer.
                if (number != held.number)
                    held = {number, 0};
            };
            values.push_back(piece);

            PartyValue wearer = Row(name + QStringLiteral(".wearer"), {StatePart::Armor});
            SpellAsWords(wearer, Holders);
            wearer.group = group + QStringLiteral(" with .wearer");
            wearer.takes = QStringLiteral("who wears the piece: nobody takes it off; only the game puts it on");
            wearer.get = [g, slot](const PartyModel &party) {
                return PartyValueData(std::int64_t(party.group(g)[slot].wearer));
            };
            // Accepts only code 0, nobody; any other wearer is refused.
            wearer.refuse = [](const PartyModel &, const PartyValueData &data) -> Refusal {
                if (NumberOf(data) == 0)
                    return std::nullopt;
                return QStringLiteral("a piece is taken off here, never put on: only nobody");
            };
            // An edit only takes a piece off (refuse says so); Undo puts back the wearer it had.
            wearer.put = [g, slot](PartyModel &party, const PartyValueData &data) {
                party.group(g)[slot].wearer = static_cast<std::uint8_t>(NumberOf(data));
            };
            values.push_back(wearer);
        }
    }
}

// Only for a weapon the party has.
PartyValue OfWeapon(int w, const char *what)
{
    // E.g. "sword.level", in group "WEAPON.level", writing ring slot w.
    PartyValue value = Row(QStringLiteral("%1.%2").arg(QLatin1String(Weapons[std::size_t(w)]), QLatin1String(what)),
                           {StatePart::Weapon, w});
    value.group = QStringLiteral("WEAPON.") + QLatin1String(what);
    return value;
}

std::optional<QString> WithoutWeapon(const PartyModel &party, int w)
{
    if (party.weapons[std::size_t(w)].owned)
        return std::nullopt;
    return QStringLiteral("the party has no ") + QLatin1String(Weapons[std::size_t(w)]);
}

void AddWeapons(std::vector<PartyValue> &values)
{
    for (int w = 0; w < WeaponCount; ++w) {
        const auto at = std::size_t(w);
        PartyValue level = OfWeapon(w, "level");
        level.lowest = 1;
        level.highest = HighestLevelIndex + 1;
        SpellAsNumber(level);
        // A weapon not found reads as level 0, which no edit gives.
        level.takes += QStringLiteral(", for a weapon the party has");
        level.get = [at](const PartyModel &party) {
            const PartyWeapon &weapon = party.weapons[at];
            // An unowned weapon reads as 0 and put turns 0 back into an unowned weapon, so get and
            // put agree when an edit list carries a 0.
            return PartyValueData(std::int64_t(weapon.owned ? weapon.level : 0));
        };
        level.refuse = [w](const PartyModel &party, const PartyValueData &) { return WithoutWeapon(party, w); };
        level.put = [at](PartyModel &party, const PartyValueData &data) {
            // Level 0 is a weapon no longer had, as a repair past the highest level leaves it.
            const auto given = static_cast<int>(NumberOf(data));
            PartyWeapon &weapon = party.weapons[at];
            // 0 reaches here only by a direct put, as through WithEdits, since the parse's range
            // starts at 1; the holder is left as it was.
            weapon.owned = given != 0;
            weapon.level = weapon.owned ? given : 1;
        };
        values.push_back(level);

        PartyValue holder = OfWeapon(w, "holder");
        SpellAsWords(holder, Holders);
        holder.takes = QStringLiteral("nobody, boy, girl or sprite (one in the party), for a weapon the party has; "
                                      "the new holder's weapon is taken from them");
        holder.get = [at](const PartyModel &party) { return PartyValueData(std::int64_t(party.weapons[at].holder)); };
        holder.refuse = [w](const PartyModel &party, const PartyValueData &data) -> Refusal {
            if (Refusal refused = WithoutWeapon(party, w))
                return refused;
            // Only one in the party can hold it.
            const std::int64_t code = NumberOf(data);
            // Codes 1 to 3 stand for character index code - 1, who must be in the party; 0,
            // nobody, is always taken for an owned weapon.
            if (code >= 1 && code <= CharacterCount && !party.characters[std::size_t(code - 1)].present)
                return NotInParty(Characters[std::size_t(code - 1)]);
            return std::nullopt;
        };
        holder.put = [at](PartyModel &party, const PartyValueData &data) {
            // Example: the Girl (2) holds the sword; giving her the axe first sets the sword's
            // holder to 0. Setting nobody, or the holder already set, touches no other weapon.
            const auto code = static_cast<int>(NumberOf(data));
            PartyWeapon &weapon = party.weapons[at];
            // Each holds one weapon at most: the new holder lets go of the one they had.
            if (code != weapon.holder && code != 0) {
                for (PartyWeapon &other : party.weapons)
                    if (other.holder == code)
                        other.holder = 0;
            }
            weapon.holder = code;
        };
        values.push_back(holder);
    }
}

// A value of one character; an edit only for one in the party.
PartyValue OfCharacter(Character who, const QString &what, StatePart part)
{
    // Named like "girl.hp" in group "WHO.hp"; the part's index is the character index, and any
    // edit is refused while the character is out of the party.
    PartyValue value = Row(KeyOf(who) + u'.' + what, {part, static_cast<int>(IndexOf(who))});
    value.group = QStringLiteral("WHO.") + what;
    value.refuse = [who](const PartyModel &party, const PartyValueData &) -> Refusal {
        return party.character(who).present ? std::nullopt : std::optional(NotInParty(who));
    };
    return value;
}

// A whole number of the character within [lowest, highest]; with a maximum, "max" gives it,
// as far as the value takes it.
PartyValue CharacterNumber(Character who, const QString &what, StatePart part, std::int64_t lowest,
                           std::int64_t highest, std::function<std::int64_t(const PartyCharacter &)> read,
                           std::function<void(PartyCharacter &, std::int64_t)> write,
                           std::function<std::int64_t(const PartyCharacter &)> maximum = {},
                           const QString &maximumName = {})
{
    PartyValue value = OfCharacter(who, what, part);
    value.lowest = lowest;
    value.highest = highest;
    SpellAsNumber(value);
    if (maximum) {
        // Wraps the number parser SpellAsNumber just set, so that call must come first. "max"
        // takes the character's maximum held to highest, so a maximum of 350 gives 350 and one of
        // 1200 would give 999, with no check against lowest.
        const auto byNumber = value.parse;
        value.parse = [byNumber, maximum, who, highest](const QString &text,
                                                        const PartyModel &party) -> std::optional<PartyValueData> {
            if (text == u"max")
                return std::min(maximum(party.character(who)), highest);
            return byNumber(text, party);
        };
        // Appended to the range SpellAsNumber wrote, e.g. "0 to 999, or max (the maximum HP, at
        // most 999)".
        value.takes += QStringLiteral(", or max (the maximum %1, at most %2)").arg(maximumName).arg(highest);
    }
    value.get = [who, read](const PartyModel &party) { return PartyValueData(read(party.character(who))); };
    // Without a write function the row gets no put and its text says it is read only, as for
    // hp-max and mp-max.
    if (write) {
        value.put = [who, write](PartyModel &party, const PartyValueData &data) {
            write(party.character(who), NumberOf(data));
        };
    } else {
        value.takes = QStringLiteral("the game's own (read only)");
    }
    return value;
}

void AddSkills(std::vector<PartyValue> &values, Character who, SkillKind kind)
{
    const QString title = TitleOf(who);
    const StatePart part = kind == SkillKind::Weapon ? StatePart::WeaponSkills : StatePart::MagicSkills;
    for (int i = 0; i < 8; ++i) {
        const auto at = std::size_t(i);
        // Weapon skills take their subject from Weapons and magic skills from the spelled spirit
        // names, giving rows like "boy.sword-skill".
        const QString subject = kind == SkillKind::Weapon ? QLatin1String(Weapons[at]) : Spelled(SpiritNames[at]);
        // The skill dialog's boxes: one digit of level, two of progress.
        for (const bool progress : {false, true}) {
            const QString suffix = progress ? QStringLiteral("-progress") : QStringLiteral("-skill");
            PartyValue value = OfCharacter(who, subject + suffix, part);
            value.group = (kind == SkillKind::Weapon ? QStringLiteral("WHO.WEAPON") : QStringLiteral("WHO.SPIRIT"))
                          + suffix;
            value.lowest = 0;
            // Level 0 to 9 and progress 0 to 99; put stores the number as one byte.
            value.highest = progress ? 99 : 9;
            SpellAsNumber(value);
            value.takes += kind == SkillKind::Weapon ? QStringLiteral(", for a weapon the party has")
                                                     : QStringLiteral(", for a spirit the Girl or the Sprite knows");
            value.get = [who, kind, at, progress](const PartyModel &party) {
                const Skill &skill = party.character(who).skills(kind)[at];
                return PartyValueData(std::int64_t(progress ? skill.progress : skill.level));
            };
            // Checks presence first, then the owned weapon or the known spirit of this subject
            // index; subject and title are captured for the messages.
            value.refuse = [who, kind, at, subject, title](const PartyModel &party, const PartyValueData &) -> Refusal {
                const PartyCharacter &character = party.character(who);
                if (!character.present)
                    return NotInParty(who);
                if (kind == SkillKind::Weapon && !party.weapons[at].owned)
                    return QStringLiteral("the party has no ") + subject;
                if (kind == SkillKind::Magic && !character.knowsSpirit[at])
                    return QStringLiteral("%1 knows no %2 magic").arg(title, ToQString(SpiritNames[at]));
                return std::nullopt;
            };
            value.put = [who, kind, at, progress](PartyModel &party, const PartyValueData &data) {
                Skill &skill = party.character(who).skills(kind)[at];
                (progress ? skill.progress : skill.level) = static_cast<std::uint8_t>(NumberOf(data));
            };
            values.push_back(value);
        }
    }
}

void AddCharacter(std::vector<PartyValue> &values, Character who)
{
    // No put is set, so this row is never written; its part is Name.
    PartyValue present = OfCharacter(who, QStringLiteral("present"), StatePart::Name);
    SpellAsYesNo(present);
    present.takes = QStringLiteral("yes while in the party (read only)");
    present.get = [who](const PartyModel &party) { return PartyValueData(std::int64_t(party.character(who).present)); };
    values.push_back(present);

    PartyValue name = OfCharacter(who, QStringLiteral("name"), StatePart::Name);
    name.spelling = ValueSpelling::Name;
    name.highest = 6;
    name.takes = QStringLiteral("up to 6 letters A to Z, lower case taken as upper case; at least three");
    name.get = [who](const PartyModel &party) { return PartyValueData(party.character(who).name); };
    name.spell = [](const PartyValueData &data) { return TextOf(data); };
    name.parse = [](const QString &text, const PartyModel &) -> std::optional<PartyValueData> {
        // Lower case becomes upper before the check, so "ann" parses as "ANN"; more than six
        // letters, or any letter IsNameLetter rejects, fails.
        const QString upper = text.toUpper();
        if (upper.size() > 6 || !std::all_of(upper.begin(), upper.end(), IsNameLetter))
            return std::nullopt;
        return upper;
    };
    // Fewer than three letters are taken here, as the window's box takes them; a save refuses them.
    name.put = [who](PartyModel &party, const PartyValueData &data) { party.character(who).name = TextOf(data); };
    values.push_back(name);

    // Shown as levelIndex + 1 and stored back as level - 1: level 12 is stored as 11.
    values.push_back(CharacterNumber(
        who, QStringLiteral("level"), StatePart::Level, 1, HighestLevel,
        [](const PartyCharacter &c) { return std::int64_t(c.levelIndex) + 1; },
        [](PartyCharacter &c, std::int64_t level) { c.levelIndex = static_cast<std::uint8_t>(level - 1); }));
    // writePart stores the experience only while the character is in the party.
    values.push_back(CharacterNumber(
        who, QStringLiteral("exp"), StatePart::Experience, 0, 9999999,
        [](const PartyCharacter &c) { return std::int64_t(c.experience); },
        [](PartyCharacter &c, std::int64_t exp) { c.experience = static_cast<std::uint32_t>(exp); }));
    // hp and mp take "max"; their maxima are rows with no write function.
    values.push_back(CharacterNumber(
        who, QStringLiteral("hp"), StatePart::Points, 0, 999, [](const PartyCharacter &c) { return c.hitPoints; },
        [](PartyCharacter &c, std::int64_t hp) { c.hitPoints = static_cast<int>(hp); },
        [](const PartyCharacter &c) { return c.maxHitPoints; }, QStringLiteral("HP")));
    values.push_back(CharacterNumber(who, QStringLiteral("hp-max"), StatePart::Points, 0, 999,
                                     [](const PartyCharacter &c) { return c.maxHitPoints; }, {}));
    if (HasMagic(who)) {
        values.push_back(CharacterNumber(
            who, QStringLiteral("mp"), StatePart::Points, 0, 99, [](const PartyCharacter &c) { return c.magicPoints; },
            [](PartyCharacter &c, std::int64_t mp) { c.magicPoints = static_cast<int>(mp); },
            [](const PartyCharacter &c) { return c.maxMagicPoints; }, QStringLiteral("MP")));
        values.push_back(CharacterNumber(who, QStringLiteral("mp-max"), StatePart::Points, 0, 99,
                                         [](const PartyCharacter &c) { return c.maxMagicPoints; }, {}));
    }
    PartyValue status = OfCharacter(who, QStringLiteral("status"), StatePart::Status);
    status.spelling = ValueSpelling::Ailments;
    status.takes = QStringLiteral("none, or the ailments to have, separated by commas: ") + AilmentNames();
    status.get = [who](const PartyModel &party) {
        // Hides the kept bits, so a stored 0x0849 reads as 0x0040 and only ailments show.
        return PartyValueData(std::int64_t(party.character(who).status & ~KeptStatusBits));
    };
    status.spell = [](const PartyValueData &data) { return SpellAilments(NumberOf(data)); };
    status.parse = [](const QString &text, const PartyModel &) { return ParseAilments(text); };
    status.put = [who](PartyModel &party, const PartyValueData &data) {
        // The bits no ailment stands for stay as they are.
        std::uint16_t &word = party.character(who).status;
        // The & 0xFFFF cuts the 64-bit number down to the 16-bit word.
        word = static_cast<std::uint16_t>((word & KeptStatusBits) | (NumberOf(data) & ~KeptStatusBits & 0xFFFF));
    };
    values.push_back(status);

    AddSkills(values, who, SkillKind::Weapon);
    if (HasMagic(who))
        AddSkills(values, who, SkillKind::Magic);
}

std::vector<PartyValue> MakePartyValues()
{
    std::vector<PartyValue> values;
    // This order is the table order that the help groups, ChangedValues and the sort in
    // MergedEdits all follow.
    AddGold(values);
    AddItems(values);
    AddArmor(values);
    AddWeapons(values);
    for (const Character who : Characters)
        AddCharacter(values, who);
    return values;
}

// Lines of at most 79 columns, each after the first indented further.
QString Wrapped(const QString &text)
{
    return WordWrapped(text, 79, QStringLiteral("  "), QStringLiteral("    "));
}

}  // namespace

std::int64_t PartyValue::number(const PartyModel &party) const
{
    return NumberOf(get(party));
}

std::optional<QString> PartyValue::set(PartyModel &party, const PartyValueData &data) const
{
    // A read-only value is rejected before refuse runs; an accepted edit goes straight into put.
    if (isReadOnly())
        return QStringLiteral("%1 is only read, never written").arg(name);
    if (refuse) {
        if (std::optional<QString> refused = refuse(party, data))
            return refused;
    }
    put(party, data);
    return std::nullopt;
}

const std::vector<PartyValue> &PartyValues()
{
    // Built once and never changed afterwards, so the pointers FindPartyValue and the edits hand
    // out stay valid.
    static const std::vector<PartyValue> values = MakePartyValues();
    return values;
}

const PartyValue *FindPartyValue(const QString &name)
{
    static const QHash<QString, const PartyValue *> byName = [] {
        QHash<QString, const PartyValue *> names;
        for (const PartyValue &value : PartyValues())
            names.insert(value.name, &value);
        return names;
    }();
    // nullptr for a name not in the table.
    return byName.value(name, nullptr);
}

const PartyValue &PartyValueNamed(const QString &name)
{
    const PartyValue *value = FindPartyValue(name);
    // For names the code itself builds; an unknown one stops the program.
    if (!value)
        qFatal("no party value is named %s", qPrintable(name));
    return *value;
}

const PartyValue &PartyValueOf(Character who, const QString &what)
{
    return PartyValueNamed(KeyOf(who) + u'.' + what);
}

const PartyValue &WeaponValue(int weapon, const QString &what)
{
    return PartyValueNamed(QLatin1String(Weapons[std::size_t(weapon)]) + u'.' + what);
}

const PartyValue &ArmorSlotValue(ArmorGroup group, int slot, const QString &what)
{
    // slot counts from 0 and names from 1: head-gear slot 2 is "head.3", and what "wearer" gives
    // "head.3.wearer".
    const QString name =
        QStringLiteral("%1.%2").arg(QLatin1String(ArmorGroupsNamed[std::size_t(group)].key)).arg(slot + 1);
    return PartyValueNamed(what.isEmpty() ? name : name + u'.' + what);
}

std::optional<QString> SetFromText(PartyModel &party, const PartyValue &value, const QString &text)
{
    // Read-only values skip parsing, and set returns their message.
    if (value.isReadOnly())
        return value.set(party, {});
    const std::optional<PartyValueData> data = value.parse(text, party);
    if (!data)
        return QStringLiteral("%1 takes %2").arg(value.name, value.takes);
    return value.set(party, *data);
}

QString PartyValuesHelp()
{
    // Each group once, in the order of its first value.
    QStringList groups;
    QHash<QString, QString> takes;
    for (const PartyValue &value : PartyValues()) {
        // The first value of a group gives the group's text, so "WHO.hp" is described by the Boy's
        // row.
        if (!takes.contains(value.group)) {
            groups << value.group;
            takes.insert(value.group, value.takes);
        }
    }
    QString help = QStringLiteral("Names and the values they take:\n");
    for (const QString &group : std::as_const(groups))
        help += Wrapped(group + QStringLiteral(": ") + takes.value(group));
    QStringList weapons;
    for (const char *weapon : Weapons)
        weapons << QLatin1String(weapon);
    QStringList spirits;
    for (const std::string_view spirit : SpiritNames)
        spirits << Spelled(spirit);
    return help
           + Wrapped(QStringLiteral("WHO is boy, girl or sprite, each only while in the party; WEAPON is ")
                     + weapons.join(QStringLiteral(", ")) + QStringLiteral("; SPIRIT is ")
                     + spirits.join(QStringLiteral(", ")) + u'.');
}

std::vector<const PartyValue *> ChangedValues(const PartyModel &before, const PartyModel &after)
{
    std::vector<const PartyValue *> changed;
    // Every value's get is compared, so the list comes out in table order.
    for (const PartyValue &value : PartyValues())
        if (value.get(before) != value.get(after))
            changed.push_back(&value);
    return changed;
}

std::vector<PartOfState> ChangedParts(const PartyModel &before, const PartyModel &after)
{
    std::vector<PartOfState> parts;
    // Distinct parts in first-seen order: changing two items gives one Items part.
    for (const PartyValue *value : ChangedValues(before, after))
        if (std::find(parts.begin(), parts.end(), value->part) == parts.end())
            parts.push_back(value->part);
    return parts;
}

ValueEdits EditsBetween(const PartyModel &before, const PartyModel &after)
{
    // Each edit carries the data read from after, so WithEdits applied to before yields after's
    // writable values.
    ValueEdits edits;
    // The game's own values (a maximum, who is in the party) change only with another reading.
    for (const PartyValue *value : ChangedValues(before, after))
        if (!value->isReadOnly())
            edits.push_back({value, value->get(after)});
    return edits;
}

PartyModel WithEdits(PartyModel party, const ValueEdits &edits)
{
    // put is called directly, with no refuse or read-only check, so a stored edit applies even to
    // a character out of the party.
    for (const ValueEdit &edit : edits)
        edit.value->put(party, edit.data);
    return party;
}

ValueEdits MergedEdits(const ValueEdits &edits, const ValueEdits &changes)
{
    ValueEdits merged = edits;
    for (const ValueEdit &change : changes) {
        auto held = std::find_if(merged.begin(), merged.end(), [&](const ValueEdit &edit) { return edit.value == change.value; });
        // A later change to the same value replaces the earlier data instead of adding a second
        // edit.
        if (held != merged.end())
            held->data = change.data;
        else
            merged.push_back(change);
    }
    // Table order: the values are stored in one vector.
    std::sort(merged.begin(), merged.end(), [](const ValueEdit &a, const ValueEdit &b) { return a.value < b.value; });
    return merged;
}

QString NamedValues(const ValueEdits &edits, const PartyModel &party)
{
    QStringList named;
    for (const ValueEdit &edit : edits)
        named << edit.value->name + QStringLiteral(": ") + edit.value->text(party);
    return named.join(QStringLiteral(", "));
}

PartyModel AsThePagesShowIt(const PartyModel &party)
{
    PartyModel shown = party;
    for (const PartyValue &value : PartyValues()) {
        const PartOfState part = value.part;
        // Only the boxed number rows are held to range; key items, spelled yes or no, and the
        // read-only maxima are skipped.
        const bool inABox = part.part == StatePart::Gold || part.part == StatePart::Experience
                            || part.part == StatePart::Points || part.part == StatePart::Items;
        if (!inABox || value.isReadOnly() || value.spelling != ValueSpelling::Number)
            continue;
        // E.g. hp 1200 becomes 999, and gold 12000000 becomes 9999999.
        const std::int64_t number = value.number(shown);
        // Straight into the party, refused or not: a character out of it keeps his hidden boxes.
        if (const std::int64_t held = std::clamp(number, value.lowest, value.highest); held != number)
            value.put(shown, held);
    }
    return shown;
}

void ApplyGoodies(PartyModel &party, const Goodies &goodies)
{
    for (const Character who : Characters) {
        // Each value's "max", put in whether the character is in the party or not.
        for (const auto &[ticked, what] : {std::pair{goodies.hitPoints, "hp"}, {goodies.magicPoints, "mp"}}) {
            // The Boy has no mp row, and PartyValueOf would stop the program on it.
            if (!ticked || (!HasMagic(who) && what == std::string_view("mp")))
                continue;
            const PartyValue &points = PartyValueOf(who, QLatin1String(what));
            // The parse of "max" always yields a value here, since hp and mp are built with a
            // maximum; put skips refuse.
            points.put(party, *points.parse(QStringLiteral("max"), party));
        }
        // Clears every ailment, while put keeps the bits no ailment stands for.
        if (goodies.status)
            PartyValueOf(who, QStringLiteral("status")).put(party, std::int64_t(0));
    }
    // The healing items only: not the "?" item, nor the four key items.
    if (goodies.items) {
        // Items 0 to 5 and 10 are each set to 4.
        for (int item = 0; item < ItemKinds; ++item)
            if (!IsKeyItem(item) && item != UnknownItem)
                PartyValueNamed(ToQString(ItemDefs[std::size_t(item)].key)).put(party, std::int64_t(4));
    }
}
