#pragma once
// The values of the party quernwick-edit changes, each by the name an edit gives it ("gold",
// "girl.hp", "claw.holder"): the values it takes, how it reads back to tell what changed, and
// the part of the state it is written into, so that an edit writes nothing else.

#include "game/PartyModel.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Why an edit is refused: a reason of its own, or none when the value is not one the name takes.
struct Refusal {
    QString reason;
};

struct PartyValue {
    QString name;
    // The names of its kind as --help lists them ("WHO.hp", or the names themselves).
    QString kind;
    // What an edit may give it, for --help and for a refused edit.
    QString takes;
    // The value as an edit names it.
    std::function<QString(const PartyModel &)> show;
    // Puts the edit's value into the party; nothing when it is taken. The state is the one read.
    std::function<std::optional<Refusal>(PartyModel &, const QString &value, const StateBuffer &state)> set;
    std::function<void(const PartyModel &, StateBuffer &)> write;
};

// In the order --help lists them and changes are told.
const std::vector<PartyValue> &PartyValues();

// Every kind of name and what it takes, for --help.
QString PartyValuesHelp();

// Applies one NAME=VALUE to the party: nothing when it is taken, else why not.
std::optional<QString> ApplyEdit(PartyModel &party, const QString &edit, const StateBuffer &state);
