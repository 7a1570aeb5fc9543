/*
 * Registers the container as the singleton in Awake and binds its panel references to their
 * content field names.
 */
#include "level/ui_objects_container.h"

#include "platform/core/registry.h"

namespace ramblast {

// A second container is removed together with its object, so the first one stays registered.
void UiObjectsContainer::Awake() { Register(this, rb::Duplicates::DestroyNewcomerObject); }

}  // namespace ramblast

using ramblast::UiObjectsContainer;
REGISTER_BEHAVIOUR(UiObjectsContainer,
    Field("pausePanel", &UiObjectsContainer::pausePanel),
    Field("levelFailPanel", &UiObjectsContainer::levelFailPanel),
    Field("respawnPanel", &UiObjectsContainer::respawnPanel),
    Field("rateusPanel", &UiObjectsContainer::rateusPanel),
    Field("loadingPanel", &UiObjectsContainer::loadingPanel),
    Field("vehicleControlsCanvas", &UiObjectsContainer::vehicleControlsCanvas))
