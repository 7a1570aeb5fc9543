/*
 * Gives typed access to the store through the key table. Each accessor first checks that the key
 * is used as declared, then passes its name and default on, so a misuse throws before the store is
 * touched.
 */
#include "persistence/pref_keys.h"

#include <limits>
#include <stdexcept>

#include "platform/store/player_prefs.h"

namespace ramblast {

namespace {
// The type is tested first, so a key wrong on both counts reports only its type.
void Check(const PrefKey& key, PrefType type, bool indexed) {
  if (key.type != type)
    throw std::logic_error("the key '" + std::string(key.name) + "' is not of the type it is used as");
  if (key.indexed != indexed)
    throw std::logic_error("the key '" + std::string(key.name) + (key.indexed ? "' needs an index" : "' takes no index"));
}
}  // namespace

std::string IndexedKey(std::string_view base, int index) {
  std::string key(base);
  key += std::to_string(index);
  return key;
}

int32_t GetIntPref(const PrefKey& key) {
  Check(key, PrefType::Int, false);
  return rb::PlayerPrefs::GetInt(key.name, key.intDefault);
}

int32_t GetIntPref(const PrefKey& key, int index) {
  Check(key, PrefType::Int, true);
  return rb::PlayerPrefs::GetInt(IndexedKey(key.name, index), key.intDefault);
}

void SetIntPref(const PrefKey& key, int32_t value) {
  Check(key, PrefType::Int, false);
  rb::PlayerPrefs::SetInt(key.name, value);
}

// The index comes before the value; both are integers, so the compiler cannot catch a swap.
void SetIntPref(const PrefKey& key, int index, int32_t value) {
  Check(key, PrefType::Int, true);
  rb::PlayerPrefs::SetInt(IndexedKey(key.name, index), value);
}

float GetFloatPref(const PrefKey& key) {
  Check(key, PrefType::Float, false);
  return rb::PlayerPrefs::GetFloat(key.name, key.floatDefault);
}

void SetFloatPref(const PrefKey& key, float value) {
  Check(key, PrefType::Float, false);
  rb::PlayerPrefs::SetFloat(key.name, value);
}

int32_t AddCounter(int32_t a, int32_t b) {
  int32_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so b alone tells which end was
  // passed: 2147483000 + 1000 gives 2147483647.
  return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace ramblast
