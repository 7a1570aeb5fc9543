/*
 * Applies the stored volume and quality whenever the panel is enabled, and stores and applies them
 * again on each change. The volume reaches the audio system only by way of PlayerPrefs, so
 * ChangeVolume has to write the new value before it calls UpdateVolume.
 */
#include "frontend/setting_pannel.h"

#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"
#include "platform/render/quality.h"
#include "platform/store/player_prefs.h"

namespace ramblast {

void SettingPannel::Awake() {
  // The duplicate's object goes at once, so its activation step applies nothing.
  duplicate_ = !Register(this, rb::Duplicates::DestroyNewcomerObjectAtOnce);
}

void SettingPannel::OnEnable() {
  if (duplicate_ || destroyed()) return;
  // Set without notifying, so that filling in the slider is not taken for a change made by the
  // player.
  if (volumeSlider) volumeSlider->SetValueWithoutNotify(CurrentVolume());
  UpdateVolume();
  // Any value except 0 and 1 ends in SetHigh, which also writes it back: a stored 7 becomes 2.
  const int q = CurrentQualitySettings();
  if (q == 0) SetLow();
  else if (q == 1) SetMedium();
  else SetHigh();
}

float SettingPannel::CurrentVolume() const { return rb::PlayerPrefs::GetFloat(kVolumeKey, 1.0f); }
void SettingPannel::SetCurrentVolume(float v) { rb::PlayerPrefs::SetFloat(kVolumeKey, v); }
int SettingPannel::CurrentQualitySettings() { return rb::PlayerPrefs::GetInt(kQualityKey, 2); }
void SettingPannel::SetCurrentQualitySettings(int q) { rb::PlayerPrefs::SetInt(kQualityKey, q); }

void SettingPannel::ChangeVolume() {
  // Without a slider the stored volume is just applied again.
  if (volumeSlider) SetCurrentVolume(volumeSlider->GetValue());
  UpdateVolume();
}

void SettingPannel::UpdateVolume() { rb::Audio().SetMasterVolume(CurrentVolume()); }

void SettingPannel::ApplyQuality(int level) {
  SetCurrentQualitySettings(level);
  rb::QualitySettings::SetQualityLevel(level);
  // Comparing each index with `level` lights one mark and clears the others: level 1 lights entry
  // 1.
  for (size_t i = 0; i < qualityMarks.size(); ++i)
    if (qualityMarks[i]) qualityMarks[i]->SetActive(static_cast<int>(i) == level);
}

void SettingPannel::SetLow() { ApplyQuality(0); }
void SettingPannel::SetMedium() { ApplyQuality(1); }
void SettingPannel::SetHigh() { ApplyQuality(2); }

}  // namespace ramblast

using ramblast::SettingPannel;
REGISTER_BEHAVIOUR(SettingPannel,
    Field("volumeSlider", &SettingPannel::volumeSlider),
    Field("qualityMarks", &SettingPannel::qualityMarks),
    Op("ChangeVolume", &SettingPannel::ChangeVolume),
    Op("UpdateVolume", &SettingPannel::UpdateVolume),
    Op("SetLow", &SettingPannel::SetLow),
    Op("SetMedium", &SettingPannel::SetMedium),
    Op("SetHigh", &SettingPannel::SetHigh))
