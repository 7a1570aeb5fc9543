// When the game starts, the audio player takes its music and sound-effect volumes from the settings
// record "GameSettings" (the stored "MusicVolume" and "SFXVolume", with the record's values as defaults).
// Without a record it keeps its own volumes. Installed after the store and its type repair, and so after
// the audio player; it stays no part of the frame.
#include "persistence/game_settings.h"
#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"  // RB_CONCAT, used by REGISTER_SYSTEM
#include "platform/core/world.h"
#include "platform/store/store_system.h"

namespace ramblast {

namespace {
std::unique_ptr<rb::WorldSystem> ApplySettingsVolumes(rb::World& world, const rb::RunOptions&) {
  auto* audio = world.GetSystem<rb::AudioSystem>();
  if (!audio || !rb::StoreSystem::Of(&world)) return nullptr;
  if (auto settings = GameSettings::Load(world.content())) {
    audio->SetMusicVolume(settings->MusicVolume());
    audio->SetSfxVolume(settings->SFXVolume());
  }
  return nullptr;
}
}  // namespace

REGISTER_SYSTEM("settings-volumes", rb::StoreSystem::kOrder + 2, ApplySettingsVolumes)

}  // namespace ramblast
