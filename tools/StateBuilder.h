#pragma once
// Save states for tests and for the demo file. A state has the full length of the game's
// states and random bytes everywhere, so that a byte the program must not touch is
// noticed when it changes; the work RAM is then filled in field by field through the
// program's own codecs.
//
//     StateBuffer state = StateBuilder(7)        // random bytes, the Boy "RANDI" alone
//                             .setName(1, "PRIMM")         // the Girl joins
//                             .setItemRing({{0, 3}, {6, 1}})  // 3 Candies, the Magic Rope
//                             .setWeapon(1, 2, 1)           // Broad Sword, held by the Boy
//                             .buffer();
//
// Characters are given by index: 0 Boy, 1 Girl, 2 Sprite. A call that cannot store what
// it is asked to (a field number out of range, a name field given a number, a Boy's
// magic points) throws std::invalid_argument.

#include "game/FieldAccess.h"
#include "state/ZSTproc.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

class StateBuilder {
public:
    // length bytes drawn from a generator seeded with seed: the same seed always gives the
    // same bytes, on every platform.
    static StateBuffer randomBytes(std::uint32_t seed, std::int32_t length = CompleteStateSize);

    // A party in mid-game: "RANDI" (level 21), "PRIMM" (20) and "POPOI" (19), experience
    // inside each level's range, HP and MP below their maxima, 123456 gold, ten kinds of
    // item in the ring, armour worn by each and some unworn, seven weapons at levels 1 to 3
    // (three held, the javelin not found) with forge counters that give the same levels,
    // weapon skills for all, spirit magic for the Girl and the Sprite, the Girl poisoned.
    static StateBuffer demo();
    // The demo party in a whole file as ZSNES 1.42 saves it, header and all.
    static StateBuffer demoFile();

    // Random bytes from seed, then every field set to a neutral value: the Boy "RANDI" is
    // alone in the party at level 1 with no experience; the Girl and the Sprite are absent;
    // every character has 50 of 50 HP (and 10 of 10 MP for the Girl and the Sprite); no
    // gold; the item ring, the armour inventory and the weapon ring are empty, the forge
    // counters 0; skill levels, progress and spirit bytes 0; no status ailments.
    explicit StateBuilder(std::uint32_t seed = 1);

    // Stores the name with a valid trailer and sets the party flag to 1. Only capital
    // letters are stored, and a name needs three of them to count as present.
    StateBuilder &setName(int character, const QString &name);
    // Empties the name slot (twelve bytes of 255) and clears the party flag.
    StateBuilder &setAbsent(int character);
    // PutField(buffer, value, extra, field).
    StateBuilder &setField(int field, std::uint32_t value, std::uint8_t extra = 0);
    StateBuilder &setStatus(int character, std::uint16_t word);
    // Puts the slots {item, count} into the ring from its first slot on and empties the
    // rest; at most twelve.
    StateBuilder &setItemRing(std::initializer_list<ItemSlot> ring);
    // weapon: 0 claw ... 7 javelin; level 1..9, or 255 for a weapon not found; wearer 0
    // nobody, 1 Boy, 2 Girl, 3 Sprite. Both forge counters are set to level - 1 (0 for a
    // weapon not found), so repairing the levels changes nothing.
    StateBuilder &setWeapon(int weapon, int level, int wearer);
    // Stores level - 1 as the level byte, and the experience.
    StateBuilder &setLevel(int character, int level, std::uint32_t experience);
    StateBuilder &setHitPoints(int character, int current, int maximum);
    // The Girl and the Sprite only.
    StateBuilder &setMagicPoints(int character, int current, int maximum);

    const StateBuffer &buffer() const { return m_buffer; }
    // For changes the setters do not offer, with the accessors of ZSTproc.h.
    StateBuffer &buffer() { return m_buffer; }

private:
    StateBuffer m_buffer;
};
