/*
 * Loads the sound list asset, checks its entries and hands them to the audio player; without the
 * file it does nothing. The checks all run before the first SetSound, so a bad entry throws with
 * none of the list applied. The player must have its clips by then, as entries are checked against
 * them.
 */
#include "platform/audio/sound_list.h"

#include <cmath>
#include <set>

#include "platform/audio/audio_system.h"
#include "platform/core/content_error.h"
#include "platform/core/content_library.h"
#include "platform/core/registry.h"

namespace rb {

void ApplySoundList(ContentLibrary& content, AudioSystem& audio) {
  const std::string path = std::string("assets/") + SoundList::kName + ".json";
  if (!content.Exists(path)) return;
  auto list = content.LoadAsset<SoundList>(SoundList::kName);
  const std::string file = content.FullPath(path);
  if (!list) throw ContentError(file + ": the asset is not a SoundList");
  std::set<std::string> seen;
  for (size_t i = 0; i < list->sounds.size(); ++i) {
    const AudioItem& s = list->sounds[i];
    const std::string where = file + ": sounds[" + std::to_string(i) + "]";
    if (s.name.empty()) throw ContentError(where + ": a sound needs a name");
    if (!seen.insert(s.name).second) throw ContentError(where + ": the sound '" + s.name + "' is listed twice");
    // An entry without a clip is checked by its own name.
    if (!audio.HasClip(s.clipName()))
      throw ContentError(where + " '" + s.name + "': no clip named '" + s.clipName() + "'");
    // The negated range also rejects NaN, which fails both comparisons.
    if (!(s.volume >= 0 && s.volume <= 1)) throw ContentError(where + " '" + s.name + "': volume must be 0 to 1");
    // Infinity passes the first test, hence the second.
    if (!(s.MinTimeBetweenCall >= 0) || !std::isfinite(s.MinTimeBetweenCall))
      throw ContentError(where + " '" + s.name + "': MinTimeBetweenCall must be 0 or more seconds");
  }
  for (const AudioItem& s : list->sounds) audio.SetSound(s);
}

REGISTER_ASSET(SoundList, Field("sounds", &SoundList::sounds))

}  // namespace rb
