#include "ambient/lifetime_behaviours.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace ramblast {

// A deferred call, not a routine: it must still fire while the object is hidden by someone else.
void DisableAfterTime::OnEnable() { Invoke("DisableThisObject", waitTime); }
void DisableAfterTime::DisableThisObject() { gameObject()->SetActive(false); }

void DisableObject::Start() { world().Destroy(gameObject(), time); }

void DestroyAdsLoadPannel::OnEnable() { world().Destroy(gameObject(), 0.3f); }

void DontDestroyOnLoadInstance::Awake() { world().DontDestroyOnLoad(gameObject()); }

}  // namespace ramblast

using ramblast::DestroyAdsLoadPannel;
using ramblast::DisableAfterTime;
using ramblast::DisableObject;
using ramblast::DontDestroyOnLoadInstance;
REGISTER_BEHAVIOUR(DisableAfterTime, Field("waitTime", &DisableAfterTime::waitTime),
                   Op("DisableThisObject", &DisableAfterTime::DisableThisObject))
REGISTER_BEHAVIOUR(DisableObject, Field("time", &DisableObject::time))
REGISTER_BEHAVIOUR(DestroyAdsLoadPannel)
REGISTER_BEHAVIOUR(DontDestroyOnLoadInstance)
