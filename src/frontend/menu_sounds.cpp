/*
 * Forwards sound names to the shared audio system, with effects and music kept apart.
 */
#include "frontend/menu_sounds.h"

#include "platform/audio/audio_system.h"

namespace ramblast {

void PlayMenuSfx(std::string_view name) { rb::Audio().PlaySfx(name); }
void PlayMenuMusic(std::string_view name) { rb::Audio().PlayMusic(name); }

}  // namespace ramblast
