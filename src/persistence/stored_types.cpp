/*
 * Brings stored values back to the type their key is declared with. Each row is matched to a table
 * entry; a mismatched value is converted in place if the number survives exactly, and otherwise
 * moved to a free side key so that the original key reads as its default. It runs once at start,
 * ahead of the systems that read these values.
 */
#include "persistence/stored_types.h"

#include <cmath>
#include <optional>
#include <string>

#include "persistence/pref_keys.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"  // RB_CONCAT, used by REGISTER_SYSTEM
#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/prefs_tool.h"
#include "platform/store/store_system.h"

namespace ramblast {

namespace {

// Accepts only the form std::to_string gives a non-negative int: at most ten digits and no leading
// zero, so "0" and "11" pass but "01" does not.
bool IsDecimalIndex(std::string_view s) {
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return s.size() == 1 || s.front() != '0';
}

// The value in the other type when it is exactly the same number there.
std::optional<rb::StoreValue> ExactlyAs(PrefType type, const rb::StoreValue& value) {
  // The caller must pass a value of the other type, since std::get throws on a mismatch.
  if (type == PrefType::Int) {
    const float f = std::get<float>(value);
    // The upper bound is exclusive because 2147483648 is one past the largest int32_t; the range
    // test must precede the cast, which is undefined outside it.
    if (std::isfinite(f) && f == std::trunc(f) && f >= -2147483648.0f && f < 2147483648.0f)
      return rb::StoreValue(static_cast<int32_t>(f));
    return std::nullopt;
  }
  const int32_t i = std::get<int32_t>(value);
  const float f = static_cast<float>(i);
  // Compared as double, which holds every int32_t exactly: 16777217 becomes 16777216 as a float
  // and is refused.
  if (static_cast<double>(f) == static_cast<double>(i)) return rb::StoreValue(f);
  return std::nullopt;
}

}  // namespace

const PrefKey* TableEntryFor(std::string_view storedKey) {
  for (const PrefKey& k : prefkey::kAll) {
    if (!k.indexed && storedKey == k.name) return &k;
    // The base alone does not match; at least one index digit must follow it.
    if (k.indexed && storedKey.size() > k.name.size() && storedKey.substr(0, k.name.size()) == k.name &&
        IsDecimalIndex(storedKey.substr(k.name.size())))
      return &k;
  }
  return nullptr;
}

int RepairStoredTypes(rb::KeyValueStore& store) {
  int found = 0;
  for (const auto& [key, value] : store.Entries()) {
    const PrefKey* entry = TableEntryFor(key);
    // Skips keys outside the table and values whose type already agrees.
    if (!entry || std::holds_alternative<int32_t>(value) == (entry->type == PrefType::Int)) continue;
    ++found;
    const char* storedAs = rb::prefs_tool::TypeName(value);
    const char* storedAsA = std::holds_alternative<int32_t>(value) ? "an int" : "a float";
    const char* wanted = entry->type == PrefType::Int ? "an int" : "a float";
    if (auto converted = ExactlyAs(entry->type, value)) {
      store.Set(key, *converted);
      rb::log::Warn("the stored '{}' was {} ({}); it is the same number as {} and was converted", key, storedAsA,
                    rb::prefs_tool::FormatValue(value), wanted);
      continue;
    }
    std::string aside = key + ".kept-" + storedAs;
    // Looks for an unused name, so a value set aside earlier is not overwritten; the second one
    // gets "-2" at its end.
    for (int n = 2; store.HasKey(aside); ++n) aside = key + ".kept-" + storedAs + "-" + std::to_string(n);
    // Written before the original is deleted, so the value is under at least one key throughout.
    store.Set(aside, value);
    store.DeleteKey(key);
    rb::log::Error("the stored '{}' was {} ({}) that is not exactly {}; it was kept as '{}' and '{}' reads as its "
                   "default",
                   key, storedAsA, rb::prefs_tool::FormatValue(value), wanted, aside, key);
  }
  return found;
}

namespace {
// Right after the store is installed, before anything reads it.
std::unique_ptr<rb::WorldSystem> RepairOnStart(rb::World& world, const rb::RunOptions&) {
  if (auto* store = rb::StoreSystem::Of(&world)) RepairStoredTypes(store->store());
  return nullptr;
}
}  // namespace

// One step after the store, and before the volume and quality systems at kOrder + 2, which would
// otherwise read unrepaired values.
REGISTER_SYSTEM("stored-types", rb::StoreSystem::kOrder + 1, RepairOnStart)

}  // namespace ramblast
