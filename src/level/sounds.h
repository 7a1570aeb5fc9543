#pragma once
// The level's sounds, by the audio player's names ("LevelWin", "EnemyKilled", the music "GamePlay").
#include <string_view>

#include <glm/vec3.hpp>

namespace ramblast {

void PlaySfx(std::string_view name);
void PlaySfxAt(std::string_view name, const glm::vec3& position);
void PlayMusic(std::string_view name);

}  // namespace ramblast
