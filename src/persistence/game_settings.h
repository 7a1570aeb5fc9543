#pragma once
// The settings record the audio player takes its volumes from, a content asset loaded by the name
// "GameSettings" (content/assets/GameSettings.json). The file may set any of the fields; the others keep
// the values below. The volumes themselves live in the store, with the record's values as defaults.
#include <memory>

#include "platform/core/asset.h"

namespace rb { class ContentLibrary; }

namespace ramblast {

class GameSettings : public rb::Asset {
 public:
  static constexpr const char* kName = "GameSettings";

  float timeScale = 1;
  int framerate = 60;
  bool showFPSCounter = false;
  float _MusicVolume = 0.7f;
  float _SFXVolume = 1.0f;

  // "MusicVolume" in the store, or _MusicVolume while it has never been written.
  float MusicVolume() const;
  void SetMusicVolume(float value);
  // "SFXVolume" in the store, or _SFXVolume.
  float SFXVolume() const;
  void SetSFXVolume(float value);

  // The record of this content, or null when the content has none. A record file that cannot be read
  // is a content error (ContentError).
  static std::shared_ptr<GameSettings> Load(rb::ContentLibrary& content);
};

}  // namespace ramblast
