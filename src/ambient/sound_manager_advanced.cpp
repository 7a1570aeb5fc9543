/*
 * Keeps one sound holder registered across scenes, handing the role to the newest in Awake and
 * giving it up in OnDestroy.
 */
#include "ambient/sound_manager_advanced.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

void SoundManagerAdvanced::Awake() {
  // Has to be read before Register, which puts this object in its place. The comparison with
  // `this` keeps an already registered holder from destroying itself.
  SoundManagerAdvanced* older = registered();
  if (older && older != this) world().Destroy(older->gameObject());
  Register(this, rb::Duplicates::NewestWins);
  world().DontDestroyOnLoad(gameObject());
}

void SoundManagerAdvanced::OnDestroy() { Unregister(this); }

}  // namespace ramblast

using ramblast::SoundManagerAdvanced;
REGISTER_BEHAVIOUR(SoundManagerAdvanced, Field("bgAudioSource", &SoundManagerAdvanced::bgAudioSource),
                   Field("actionSoundAudioSource", &SoundManagerAdvanced::actionSoundAudioSource),
                   Field("buttonClickClip", &SoundManagerAdvanced::buttonClickClip),
                   Field("claimClickClip", &SoundManagerAdvanced::claimClickClip),
                   Field("coinPopClip", &SoundManagerAdvanced::coinPopClip))
