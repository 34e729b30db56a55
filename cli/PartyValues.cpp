/*
 * Builds the table of party values the command line can show and set, one entry per name with its
 * kind, its help words and three functions: one shows the value from a PartyModel, one sets it
 * there from text, and one writes it into a StateBuffer. PartyValues builds the table once;
 * ApplyEdit splits "NAME=VALUE", finds the entry by its exact name and runs its setter, which
 * changes only the PartyModel and never writes the state. OfCharacter and OfWeapon wrap each
 * character's and weapon's setters with a check that the character is in the party or the weapon
 * is owned. PartyValuesHelp groups the entries by kind into wrapped help lines.
 */
#include "PartyValues.h"

#include "game/FieldAccess.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

using Verdict = std::optional<Refusal>;

// Indexed by the character number c (0 Boy, 1 Girl, 2 Sprite): Who gives the prefix of the names,
// WhoTitle the words of the refusals.
constexpr std::array<const char *, CharacterCount> Who{"boy", "girl", "sprite"};
constexpr std::array<const char *, CharacterCount> WhoTitle{"the Boy", "the Girl", "the Sprite"};
// By holder code: 0 nobody, 1 Boy, 2 Girl, 3 Sprite.
constexpr std::array<const char *, 4> Holders{"nobody", "boy", "girl", "sprite"};
// Indexed by the weapon number w; gives the prefix of each weapon's names, e.g. "bow.level" for w
// 5, and the WEAPON list of the help.
constexpr std::array<const char *, WeaponCount> Weapons{"claw", "sword", "axe",       "spear",
                                                        "whip", "bow",   "boomerang", "javelin"};

// item is the index into PartyModel::itemCounts; name is what the command line calls it.
struct NamedItem {
    int item;
    const char *name;
};
// The counted items and the key items, in the order of the window's page.
constexpr std::array<NamedItem, 8> CountedItems{{{0, "candy"},
                                                 {1, "chocolate"},
                                                 {2, "royal-jam"},
                                                 {3, "walnut"},
                                                 {4, "medical-herb"},
                                                 {5, "cup-of-wishes"},
                                                 {10, "barrel"},
                                                 {11, "unknown-item"}}};
// Key items are kept as counts as well: "yes" sets the count to 1, "no" to 0, and any count above
// 0 shows as "yes".
constexpr std::array<NamedItem, 4> KeyItems{{{6, "magic-rope"}, {8, "moogle-belt"}, {9, "midge-mallet"}, {7, "flammie-drum"}}};

QString NotInParty(int c)
{
    // For c 1 this gives "the Girl is not in the party".
    return QStringLiteral("%1 is not in the party").arg(QLatin1String(WhoTitle[std::size_t(c)]));
}

// Digits alone, at most highest.
std::optional<std::uint32_t> WholeNumber(const QString &text, std::uint32_t highest)
{
    // Ten digits always fit the conversion; more are out of range anyway.
    if (text.isEmpty() || text.size() > 10
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // At most ten digits is at most 9999999999, which fits a qulonglong, so the conversion cannot
    // overflow and the comparison alone bounds the value; since highest is a std::uint32_t, the
    // cast keeps it whole.
    const qulonglong number = text.toULongLong();
    return number <= highest ? std::optional(static_cast<std::uint32_t>(number)) : std::nullopt;
}

// A number up to highest, or "max": the maximum, but no more than highest.
std::optional<int> Points(const QString &text, int maximum, int highest)
{
    // "max" is clamped to highest, e.g. a maximum of 1200 with highest 999 gives 999; a plain
    // number is checked against highest only, not against the character's maximum.
    if (text == u"max")
        return std::min(maximum, highest);
    // highest is not negative here, so the cast keeps it, and any result at most highest fits back
    // into an int.
    const std::optional<std::uint32_t> number = WholeNumber(text, static_cast<std::uint32_t>(highest));
    return number ? std::optional(static_cast<int>(*number)) : std::nullopt;
}

// As the window's list shows it, in lower case with "-" for a space.
QString AilmentName(int entry)
{
    // A name with a space, "A B", becomes "a-b", the form Ailments looks up.
    return ToQString(StatusNames[std::size_t(entry)]).toLower().replace(u' ', u'-');
}

QString AilmentNames()
{
    QStringList names;
    for (int entry = 0; entry < StatusCount; ++entry)
        names << AilmentName(entry);
    return names.join(QStringLiteral(", "));
}

// Names each ailment whose mask shares a bit with word, in table order; bits under no mask are not
// shown.
QString ShowAilments(std::uint16_t word)
{
    QStringList names;
    for (int entry = 0; entry < StatusCount; ++entry)
        if (word & StatusMasks[std::size_t(entry)])
            names << AilmentName(entry);
    return names.isEmpty() ? QStringLiteral("none") : names.join(u',');
}

// The ailment bits of "none" or a comma-separated list of ailments.
std::optional<std::uint16_t> Ailments(const QString &text)
{
    // Only the exact word "none" is taken as no ailments at all.
    if (text == u"none")
        return std::uint16_t(0);
    std::uint16_t word = 0;
    // Each comma-separated part must equal one ailment name exactly, with no spaces around it; one
    // unknown part refuses the whole list, and a repeated name only sets the same bits again.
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

// Only for a character in the party.
PartyValue OfCharacter(int c, const char *what, const QString &kind, const QString &takes,
                       std::function<QString(const PartyCharacter &)> show,
                       std::function<Verdict(PartyCharacter &, const QString &, const StateBuffer &)> set,
                       void (PartyModel::*write)(StateBuffer &, int) const)
{
    // Names become "WHO.what", e.g. c 2 with "hp" gives "sprite.hp"; the write function calls the
    // given PartyModel member with c.
    return {QStringLiteral("%1.%2").arg(QLatin1String(Who[std::size_t(c)]), QLatin1String(what)), kind, takes,
            [c, show](const PartyModel &party) { return show(party.characters[std::size_t(c)]); },
            [c, set](PartyModel &party, const QString &value, const StateBuffer &state) -> Verdict {
                // A reference, so the setter changes the model itself; the presence check runs
                // first, so an absent character gets a refusal naming them rather than the
                // setter's.
                PartyCharacter &character = party.characters[std::size_t(c)];
                if (!character.present)
                    return Refusal{NotInParty(c)};
                return set(character, value, state);
            },
            [c, write](const PartyModel &party, StateBuffer &state) { (party.*write)(state, c); }};
}

void AddCharacterValues(std::vector<PartyValue> &values, int c)
{
    using Character = PartyCharacter;
    values.push_back(OfCharacter(
        c, "name", QStringLiteral("WHO.name"),
        QStringLiteral("up to %1 letters A to Z, lower case taken as upper case").arg(PartyLimits::NameLetters),
        [](const Character &character) { return character.name; },
        [c](Character &character, const QString &value, const StateBuffer &state) -> Verdict {
            // Lower case a to z is allowed here and made upper case below; the other letters are
            // left to IsNameLetter.
            const bool letters = std::all_of(value.begin(), value.end(), [](QChar letter) {
                return (letter >= u'a' && letter <= u'z') || IsNameLetter(letter);
            });
            // An empty Refusal carries no reason, so ApplyEdit answers with the entry's "takes"
            // words.
            if (!letters || value.size() > PartyLimits::NameLetters)
                return Refusal{};
            const QString name = value.toUpper();
            // The window's words for a name it won't save.
            if (!NameKeepsCharacter(state, c, name))
                return Refusal{QStringLiteral("%1's name needs at least three letters")
                                   .arg(QLatin1String(WhoTitle[std::size_t(c)]))};
            character.name = name;
            return std::nullopt;
        },
        &PartyModel::writeName));
    values.push_back(OfCharacter(
        c, "level", QStringLiteral("WHO.level"), QStringLiteral("1 to %1").arg(PartyLimits::Level),
        [](const Character &character) { return QString::number(character.levelIndex + 1); },
        [](Character &character, const QString &value, const StateBuffer &) -> Verdict {
            // The level is kept as an index from 0: "1" stores 0, and "0" is refused so the index
            // cannot wrap below zero.
            const std::optional<std::uint32_t> level = WholeNumber(value, PartyLimits::Level);
            if (!level || *level == 0)
                return Refusal{};
            character.levelIndex = static_cast<std::uint8_t>(*level - 1);
            return std::nullopt;
        },
        &PartyModel::writeLevel));
    values.push_back(OfCharacter(
        c, "exp", QStringLiteral("WHO.exp"), QStringLiteral("0 to %1").arg(PartyLimits::Experience),
        [](const Character &character) { return QString::number(character.experience); },
        [](Character &character, const QString &value, const StateBuffer &) -> Verdict {
            const std::optional<std::uint32_t> experience = WholeNumber(value, PartyLimits::Experience);
            if (!experience)
                return Refusal{};
            character.experience = *experience;
            return std::nullopt;
        },
        &PartyModel::writeExperience));
    values.push_back(OfCharacter(
        c, "hp", QStringLiteral("WHO.hp"),
        QStringLiteral("0 to %1, or max (the maximum HP, at most %1)").arg(PartyLimits::HitPoints),
        [](const Character &character) { return QString::number(character.hitPoints); },
        [](Character &character, const QString &value, const StateBuffer &) -> Verdict {
            // The character's own maximum only matters for "max"; see Points.
            const std::optional<int> points = Points(value, character.maxHitPoints, PartyLimits::HitPoints);
            if (!points)
                return Refusal{};
            character.hitPoints = *points;
            return std::nullopt;
        },
        &PartyModel::writePoints));
    // The Boy has no magic points.
    if (c != 0) {
        // The kind is written out rather than WHO, since only the Girl and the Sprite have it; hp
        // and mp share writePoints.
        values.push_back(OfCharacter(
            c, "mp", QStringLiteral("girl.mp, sprite.mp"),
            QStringLiteral("0 to %1, or max (the maximum MP, at most %1)").arg(PartyLimits::MagicPoints),
            [](const Character &character) { return QString::number(character.magicPoints); },
            [](Character &character, const QString &value, const StateBuffer &) -> Verdict {
                const std::optional<int> points = Points(value, character.maxMagicPoints, PartyLimits::MagicPoints);
                if (!points)
                    return Refusal{};
                character.magicPoints = *points;
                return std::nullopt;
            },
            &PartyModel::writePoints));
    }
    values.push_back(OfCharacter(
        c, "status", QStringLiteral("WHO.status"),
        QStringLiteral("none, or the ailments to have, separated by commas: ") + AilmentNames(),
        [](const Character &character) { return ShowAilments(character.status); },
        [](Character &character, const QString &value, const StateBuffer &) -> Verdict {
            const std::optional<std::uint16_t> ailments = Ailments(value);
            if (!ailments)
                return Refusal{};
            // Only the ailment bits are replaced: the KeptStatusBits of the old status stay as
            // they were, so "none" leaves just those.
            character.status = static_cast<std::uint16_t>((character.status & KeptStatusBits) | *ailments);
            return std::nullopt;
        },
        &PartyModel::writeStatus));
}

// Only for a weapon the party has.
PartyValue OfWeapon(int w, const char *what, const QString &takes, std::function<QString(const PartyWeapon &)> show,
                    std::function<Verdict(PartyModel &, PartyWeapon &, const QString &)> set)
{
    // QLatin1String only points at the literal in Weapons, which lasts as long as the program, so
    // the setter can keep it by value.
    const QLatin1String weaponName(Weapons[std::size_t(w)]);
    // Kind "WEAPON.level" or "WEAPON.holder" makes all eight weapons share one help line.
    return {QStringLiteral("%1.%2").arg(weaponName, QLatin1String(what)), QStringLiteral("WEAPON.") + what, takes,
            [w, show](const PartyModel &party) { return show(party.weapons[std::size_t(w)]); },
            [w, set, weaponName](PartyModel &party, const QString &value, const StateBuffer &) -> Verdict {
                PartyWeapon &weapon = party.weapons[std::size_t(w)];
                if (!weapon.owned)
                    return Refusal{QStringLiteral("the party has no ") + weaponName};
                return set(party, weapon, value);
            },
            [w](const PartyModel &party, StateBuffer &state) { party.writeWeapon(state, w); }};
}

void AddWeaponValues(std::vector<PartyValue> &values, int w)
{
    values.push_back(OfWeapon(
        w, "level", QStringLiteral("1 to %1, for a weapon the party has").arg(HighestLevelIndex + 1),
        [](const PartyWeapon &weapon) { return QString::number(weapon.level); },
        [](PartyModel &, PartyWeapon &weapon, const QString &value) -> Verdict {
            // Unlike a character's level, a weapon's level is stored as given, from 1 to
            // HighestLevelIndex + 1.
            const std::optional<std::uint32_t> level = WholeNumber(value, HighestLevelIndex + 1);
            if (!level || *level == 0)
                return Refusal{};
            weapon.level = static_cast<int>(*level);
            return std::nullopt;
        }));
    values.push_back(OfWeapon(
        w, "holder",
        QStringLiteral("nobody, boy, girl or sprite (one in the party), for a weapon the party has; "
                       "the new holder's weapon is taken from them"),
        [](const PartyWeapon &weapon) { return QLatin1String(Holders[std::size_t(weapon.holder & 3)]); },
        [](PartyModel &party, PartyWeapon &weapon, const QString &value) -> Verdict {
            // The position in Holders is the holder code, so "girl" gives 2 and the character at
            // index 1.
            const auto named = std::find_if(Holders.begin(), Holders.end(),
                                            [&value](const char *holder) { return value == QLatin1String(holder); });
            if (named == Holders.end())
                return Refusal{};
            const int holder = static_cast<int>(named - Holders.begin());
            if (holder != 0 && !party.characters[std::size_t(holder - 1)].present)
                return Refusal{NotInParty(holder - 1)};
            // As the window's holder menu does: each holds one weapon at most.
            if (holder != weapon.holder && holder != 0) {
                // Taking the new holder off every other weapon keeps each character on one weapon:
                // giving the sword to the Girl while she holds the axe leaves the axe with nobody;
                // this weapon is untouched here, since its holder differs.
                for (PartyWeapon &other : party.weapons)
                    if (other.holder == holder)
                        other.holder = 0;
            }
            weapon.holder = holder;
            return std::nullopt;
        }));
}

std::vector<PartyValue> MakePartyValues()
{
    std::vector<PartyValue> values;
    // The gold entry is the first, so its kind heads the help.
    values.push_back({QStringLiteral("gold"), QStringLiteral("gold"), QStringLiteral("0 to %1").arg(PartyLimits::Gold),
                      [](const PartyModel &party) { return QString::number(party.gold); },
                      [](PartyModel &party, const QString &value, const StateBuffer &) -> Verdict {
                          const std::optional<std::uint32_t> gold = WholeNumber(value, PartyLimits::Gold);
                          if (!gold)
                              return Refusal{};
                          party.gold = *gold;
                          return std::nullopt;
                      },
                      [](const PartyModel &party, StateBuffer &state) { party.writeGold(state); }});

    // Every item entry writes all the counts through the same writeItems.
    const auto writeItems = [](const PartyModel &party, StateBuffer &state) { party.writeItems(state); };
    QStringList counted;
    for (const NamedItem &named : CountedItems)
        counted << QLatin1String(named.name);
    // Each counted item's kind is the whole joined list, e.g. "candy, chocolate, …", so they share
    // one help line listing every name.
    for (const NamedItem &named : CountedItems) {
        const auto item = std::size_t(named.item);
        values.push_back({QLatin1String(named.name), counted.join(QStringLiteral(", ")),
                          QStringLiteral("0 to %1").arg(PartyLimits::ItemCount),
                          [item](const PartyModel &party) { return QString::number(party.itemCounts[item]); },
                          [item](PartyModel &party, const QString &value, const StateBuffer &) -> Verdict {
                              const std::optional<std::uint32_t> count = WholeNumber(value, PartyLimits::ItemCount);
                              if (!count)
                                  return Refusal{};
                              party.itemCounts[item] = static_cast<int>(*count);
                              return std::nullopt;
                          },
                          writeItems});
    }
    QStringList keys;
    for (const NamedItem &named : KeyItems)
        keys << QLatin1String(named.name);
    for (const NamedItem &named : KeyItems) {
        const auto item = std::size_t(named.item);
        // The key items likewise share one kind, the joined list of their names.
        values.push_back({QLatin1String(named.name), keys.join(QStringLiteral(", ")), QStringLiteral("yes or no"),
                          [item](const PartyModel &party) {
                              return party.itemCounts[item] > 0 ? QStringLiteral("yes") : QStringLiteral("no");
                          },
                          [item](PartyModel &party, const QString &value, const StateBuffer &) -> Verdict {
                              if (value != u"yes" && value != u"no")
                                  return Refusal{};
                              party.itemCounts[item] = value == u"yes" ? 1 : 0;
                              return std::nullopt;
                          },
                          writeItems});
    }

    // The order gold, counted items, key items, characters, weapons is the order of the help
    // lines.
    for (int c = 0; c < CharacterCount; ++c)
        AddCharacterValues(values, c);
    for (int w = 0; w < WeaponCount; ++w)
        AddWeaponValues(values, w);
    return values;
}

// Lines of at most 79 columns, each after the first indented further.
QString Wrapped(const QString &text)
{
    // The width counts the indent: the first line starts with two spaces, later ones with four.
    constexpr qsizetype Width = 79;
    QString wrapped;
    QString line = QStringLiteral("  ");
    for (const QString &word : text.split(u' ')) {
        // True only while the line holds nothing but its indent, so the first word follows the
        // indent with no extra space; a word longer than the width still goes whole onto a line of
        // its own.
        if (line.trimmed().isEmpty()) {
            line += word;
        } else if (line.size() + 1 + word.size() <= Width) {
            line += u' ' + word;
        } else {
            wrapped += line + u'\n';
            line = QStringLiteral("    ") + word;
        }
    }
    return wrapped + line + u'\n';
}

}  // namespace

const std::vector<PartyValue> &PartyValues()
{
    // A local static, built on the first call only, with C++ making that first build happen once
    // even across threads; the reference stays valid for the rest of the program.
    static const std::vector<PartyValue> values = MakePartyValues();
    return values;
}

QString PartyValuesHelp()
{
    // Each kind once, after the kind listed before its first name: girl.mp follows WHO.hp,
    // though the Boy, who has no magic points, comes first.
    QStringList kinds;
    QHash<QString, QString> takes;
    QString previous;
    for (const PartyValue &value : PartyValues()) {
        if (!kinds.contains(value.kind)) {
            // At the start previous is empty, indexOf gives -1 and the kind goes first; later,
            // "girl.mp, sprite.mp" follows the Girl's "WHO.hp", so it lands right after WHO.hp.
            // The help words come from the first entry of each kind.
            kinds.insert(kinds.indexOf(previous) + 1, value.kind);
            takes.insert(value.kind, value.takes);
        }
        previous = value.kind;
    }
    QString help = QStringLiteral("Names and the values they take:\n");
    for (const QString &kind : std::as_const(kinds))
        help += Wrapped(kind + QStringLiteral(": ") + takes.value(kind));
    QStringList weapons;
    for (const char *weapon : Weapons)
        weapons << QLatin1String(weapon);
    return help
           + Wrapped(QStringLiteral("WHO is boy, girl or sprite, each only while in the party; WEAPON is ")
                     + weapons.join(QStringLiteral(", ")) + u'.');
}

std::optional<QString> ApplyEdit(PartyModel &party, const QString &edit, const StateBuffer &state)
{
    // The first "=" splits the edit, so "boy.name=AB=C" gives the name "boy.name" and the value
    // "AB=C"; names match exactly, with case.
    const qsizetype equals = edit.indexOf(u'=');
    if (equals < 0)
        return QStringLiteral("an edit is NAME=VALUE");
    const QString name = edit.left(equals);
    const std::vector<PartyValue> &values = PartyValues();
    const auto named = std::find_if(values.begin(), values.end(), [&name](const PartyValue &value) {
        return value.name == name;
    });
    if (named == values.end())
        return QStringLiteral("nothing is named %1 (--help lists the names)").arg(name);
    // A setter that refuses returns before changing the party, except when the refusal comes from
    // the setter only after changes; none here do so.
    const std::optional<Refusal> refused = named->set(party, edit.mid(equals + 1), state);
    if (!refused)
        return std::nullopt;
    // Nothing means the edit was taken; an empty reason turns into the entry's help, so "gold=abc"
    // answers "gold takes 0 to …" with the gold limit.
    return refused->reason.isEmpty() ? QStringLiteral("%1 takes %2").arg(name, named->takes) : refused->reason;
}
