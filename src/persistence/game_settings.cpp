/*
 * Reads and writes the two volumes in the store and loads the asset that supplies their defaults.
 */
#include "persistence/game_settings.h"

#include <string>

#include "persistence/pref_keys.h"
#include "platform/core/content_error.h"
#include "platform/core/content_library.h"
#include "platform/core/registry.h"
#include "platform/store/player_prefs.h"

namespace ramblast {

// Passes the record's own value as the default, which GetFloatPref cannot do: with _MusicVolume at
// 0.4, an unwritten key reads 0.4 and not the table's 0.7.
float GameSettings::MusicVolume() const { return rb::PlayerPrefs::GetFloat(prefkey::MusicVolume.name, _MusicVolume); }
void GameSettings::SetMusicVolume(float value) { SetFloatPref(prefkey::MusicVolume, value); }
float GameSettings::SFXVolume() const { return rb::PlayerPrefs::GetFloat(prefkey::SFXVolume.name, _SFXVolume); }
void GameSettings::SetSFXVolume(float value) { SetFloatPref(prefkey::SFXVolume, value); }

std::shared_ptr<GameSettings> GameSettings::Load(rb::ContentLibrary& content) {
  // A missing file is allowed and gives null, so callers must test the result; a file holding
  // another kind of asset throws below.
  if (!content.Exists(std::string("assets/") + kName + ".json")) return nullptr;
  auto settings = content.LoadAsset<GameSettings>(kName);
  if (!settings) throw rb::ContentError(content.FullPath(std::string("assets/") + kName + ".json") +
                                        ": the asset is not a GameSettings record");
  return settings;
}

REGISTER_ASSET(GameSettings,
    Field("timeScale", &GameSettings::timeScale),
    Field("framerate", &GameSettings::framerate),
    Field("showFPSCounter", &GameSettings::showFPSCounter),
    Field("_MusicVolume", &GameSettings::_MusicVolume),
    Field("_SFXVolume", &GameSettings::_SFXVolume))

}  // namespace ramblast
