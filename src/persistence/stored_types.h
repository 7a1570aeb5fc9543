#pragma once
// Stored values of the wrong type. A key of the key table holds one type; a row of the other type (a
// "Coins" row stored as a float by a command or an older game) would read as the default and then be
// written over. When the game starts, such a value is converted when it fits the key's type exactly
// (250.0 becomes 250), and otherwise kept aside under "<key>.kept-<type>" with a log line, so that no
// stored value is ever lost silently. Keys outside the table (the platform packages' own) are left alone.
#include <string_view>

namespace rb { class KeyValueStore; }

namespace ramblast {

struct PrefKey;

// The key-table entry a stored key belongs to (the name itself, or an indexed base followed by a decimal
// index), or null.
const PrefKey* TableEntryFor(std::string_view storedKey);

// Converts or keeps aside every value of the wrong type; returns how many were found.
int RepairStoredTypes(rb::KeyValueStore& store);

}  // namespace ramblast
