#pragma once
// The audio player's sound list: the named sounds that game code plays, each with the clip it plays, its
// volume, the shortest time between two plays and whether it loops. Content keeps it in
// content/assets/SoundList.json, read when the audio player starts:
//
//   { "type": "SoundList", "sounds": [
//       { "name": "Coins", "clip": "Coins", "volume": 0.8, "MinTimeBetweenCall": 0.1 },
//       { "name": "Siren", "clip": "Engine", "loop": true } ] }
//
// A name that is not in the list plays the clip of that name as it is.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/field_codec.h"

namespace rb {

class AudioSystem;
class ContentLibrary;

struct AudioItem {
  std::string name;
  float volume = 1.0f;
  float MinTimeBetweenCall = 0;  // seconds of real time; calls inside it are dropped
  bool loop = false;             // a play of this sound goes on until its voice is stopped
  std::string clip;              // the clip it plays; empty: the clip of its own name
  float lastTimePlayed = kNeverPlayed;  // the player's clock at the last play that was not dropped

  static constexpr float kNeverPlayed = -1e30f;
  const std::string& clipName() const { return clip.empty() ? name : clip; }
};

class SoundList : public Asset {
 public:
  static constexpr const char* kName = "SoundList";
  std::vector<AudioItem> sounds;
};

// Reads content/assets/SoundList.json, when the content has one, into the player; a list that names no
// sound, names one twice, names a clip the player does not have or gives a volume outside 0..1 is a
// content error naming the file and the sound.
void ApplySoundList(ContentLibrary& content, AudioSystem& audio);

}  // namespace rb

// lastTimePlayed is the player's own record and not read from content.
RB_STRUCT(rb::AudioItem, rb::Field("name", &rb::AudioItem::name), rb::Field("volume", &rb::AudioItem::volume),
          rb::Field("MinTimeBetweenCall", &rb::AudioItem::MinTimeBetweenCall),
          rb::Field("loop", &rb::AudioItem::loop), rb::Field("clip", &rb::AudioItem::clip))
