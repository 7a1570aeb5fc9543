/*
 * Forwards each request unchanged to the shared audio player, so callers need no platform audio
 * header.
 */
#include "level/sounds.h"

#include "platform/audio/audio_system.h"

namespace ramblast {

void PlaySfx(std::string_view name) { rb::Audio().PlaySfx(name); }
void PlaySfxAt(std::string_view name, const glm::vec3& position) { rb::Audio().PlaySfxAt(name, position); }
void PlayMusic(std::string_view name) { rb::Audio().PlayMusic(name); }

}  // namespace ramblast
