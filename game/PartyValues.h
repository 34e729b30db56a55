#pragma once
// Every value of the party a person reads or changes, by the name they write it with: "gold",
// "girl.name", "sword.holder", "head.3". For each: what it takes, how it reads from the party
// model and goes into it with the rules an edit keeps, how it is spelled, and the part of the
// state its bytes are written with. The pages take their limits from here and put their edits
// through it, and so do Goodies, quernwick-edit and quernwick-dump.

#include "game/PartyModel.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// A value as the party holds it: a whole number (counts, points, levels, a choice by its
// number, the ailments' bits, yes as 1) or a name.
using PartyValueData = std::variant<std::int64_t, QString>;

// How a value is written, on a command line and in quernwick-dump's JSON.
enum class ValueSpelling : std::uint8_t {
    Number,    // digits; a JSON number
    Name,      // letters A to Z
    YesNo,     // yes or no; JSON true or false
    Word,      // one of the value's words: a holder, a piece of armour
    Ailments,  // none, or the ailments separated by commas
};

struct PartyValue {
    QString name;
    ValueSpelling spelling = ValueSpelling::Number;
    // Numbers: the least and the most an edit may give; names: the most letters.
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    // --help lists the values by group ("WHO.hp") with what they take.
    QString group;
    QString takes;
    // The part of the state its bytes are written with.
    PartOfState part;

    std::function<PartyValueData(const PartyModel &)> get;
    // Why an edit can't give it this value in this party (a character not in the party, a weapon
    // the party lacks); none for a value every party lets change.
    std::function<std::optional<QString>(const PartyModel &, const PartyValueData &)> refuse;
    // Puts a value it takes into the party, with what the change carries along (a new holder
    // lets go of their weapon, a piece put in by hand is worn by nobody). None for a value that
    // is only read.
    std::function<void(PartyModel &, const PartyValueData &)> put;
    // The value as a person writes it, and back: nothing when the text is not one it takes.
    // The party is there for words that depend on it ("max").
    std::function<QString(const PartyValueData &)> spell;
    std::function<std::optional<PartyValueData>(const QString &, const PartyModel &)> parse;

    bool isReadOnly() const { return !put; }
    // Puts the value into the party unless refused: nothing when it is taken, else why not.
    std::optional<QString> set(PartyModel &party, const PartyValueData &data) const;
    std::int64_t number(const PartyModel &party) const;
    QString text(const PartyModel &party) const { return spell(get(party)); }
};

// In the order --help lists them and changes are told.
const std::vector<PartyValue> &PartyValues();
// The value of that name; nullptr when there is none.
const PartyValue *FindPartyValue(const QString &name);
// The value of a name the program itself uses, which must exist.
const PartyValue &PartyValueNamed(const QString &name);
// A character's own value: "hp" of the Girl is "girl.hp".
const PartyValue &PartyValueOf(Character who, const QString &what);
// A weapon's (0 claw .. 7 javelin) own value: "level" of the sword is "sword.level".
const PartyValue &WeaponValue(int weapon, const QString &what);
// The piece in an armour slot (0..10), or with what "wearer" its wearer: "head.3", "head.3.wearer".
const PartyValue &ArmorSlotValue(ArmorGroup group, int slot, const QString &what = {});

// Puts the text into the party as the value takes it: nothing when it is taken, else why not,
// in words ("candy takes 0 to 7").
std::optional<QString> SetFromText(PartyModel &party, const PartyValue &value, const QString &text);

// Every group of names and what its values take, for --help.
QString PartyValuesHelp();

// The values whose reading differs, in table order, and the parts of the state to write for
// them, each once.
std::vector<const PartyValue *> ChangedValues(const PartyModel &before, const PartyModel &after);
std::vector<PartOfState> ChangedParts(const PartyModel &before, const PartyModel &after);

// A value of the table as an edit gives it.
struct ValueEdit {
    const PartyValue *value = nullptr;
    PartyValueData data;
    bool operator==(const ValueEdit &) const = default;
};
// In table order, each value once.
using ValueEdits = std::vector<ValueEdit>;
// The values an edit gives whose reading differs from before in after, each with after's reading.
ValueEdits EditsBetween(const PartyModel &before, const PartyModel &after);
// The party with the edits put in, in table order, each with what it carries along (a new
// holder lets go of their weapon).
PartyModel WithEdits(PartyModel party, const ValueEdits &edits);
// The edits with those of changes put in their values' places: the later wins.
ValueEdits MergedEdits(const ValueEdits &edits, const ValueEdits &changes);
// The names of the edits' values with their values as spelled: "gold: 777, boy.hp: 88", read
// from the party.
QString NamedValues(const ValueEdits &edits, const PartyModel &party);

// The party as the window's pages show it: each value a page shows in a box held within the
// box's limits, as a save from the window has always stored it.
PartyModel AsThePagesShowIt(const PartyModel &party);

// Goodies > Apply goodies, with its ticks as the window starts them: hit and magic points to
// their maxima (as far as the values take), every ailment cured, and with items, four of each
// healing item. For all three characters, in the party or not.
struct Goodies {
    bool hitPoints = true;
    bool magicPoints = true;
    bool status = true;
    bool items = false;
};
void ApplyGoodies(PartyModel &party, const Goodies &goodies);
