#pragma once
// The settings panel: the master volume ("CurrentVolume", 0..1, default 1) on a slider and the graphics
// quality ("CurrentQualitySettings": 0 low, 1 medium, 2 high; default 2) on three buttons. Each time the
// panel is shown it applies both; a stored quality outside 0..2 becomes 2 and is written back.
//
// One per scene: a later duplicate destroys its own object and does nothing further.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"
#include "platform/ui/selectable.h"

namespace ramblast {

class SettingPannel : public rb::Behaviour, public rb::Singleton<SettingPannel> {
 public:
  static inline const std::string kVolumeKey = "CurrentVolume";
  static inline const std::string kQualityKey = "CurrentQualitySettings";

  rb::Ref<rb::ui::Slider> volumeSlider;
  // An addition of this game's panel: one mark per quality level (low, medium, high), shown on the level
  // that is applied, so the player sees the current choice.
  std::vector<rb::Ref<rb::GameObject>> qualityMarks;

  void Awake() override;
  void OnEnable() override;

  float CurrentVolume() const;
  void SetCurrentVolume(float v);
  static int CurrentQualitySettings();
  static void SetCurrentQualitySettings(int q);

  void ChangeVolume();
  void UpdateVolume();
  void SetLow();
  void SetMedium();
  void SetHigh();

 private:
  void ApplyQuality(int level);
  bool duplicate_ = false;
};

}  // namespace ramblast
