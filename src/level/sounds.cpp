#include "level/sounds.h"

#include "platform/core/log.h"

namespace ramblast {

// TEMPORARY until the audio player lands: the calls are only logged.
void PlaySfx(std::string_view name) { rb::log::Debug("sound effect {}", name); }
void PlaySfxAt(std::string_view name, const glm::vec3& p) { rb::log::Debug("sound effect {} at {} {} {}", name, p.x, p.y, p.z); }
void PlayMusic(std::string_view name) { rb::log::Debug("music {}", name); }

}  // namespace ramblast
