#pragma once
// The front end's sounds, by the audio player's names.
#include <string_view>

namespace ramblast {

inline constexpr std::string_view kButtonClickSound = "ButtonClick";
inline constexpr std::string_view kVehicleSelectionSound = "VehicleSelectionSound";
inline constexpr std::string_view kMenuMusic = "Music";

void PlayMenuSfx(std::string_view name);
void PlayMenuMusic(std::string_view name);

}  // namespace ramblast
