/*
 * Polls the store on each update and shows or hides the notice to match.
 */
#include "persistence/store_save_notice.h"

#include <cctype>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/store_system.h"

namespace ramblast {

std::string StoreSaveNotice::MessageFor(const std::string& reason) {
  std::string text = "PROGRESS IS NOT BEING SAVED: " + reason;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void StoreSaveNotice::Update() {
  rb::StoreSystem* system = rb::StoreSystem::Of(&world());
  // Without a store system this is false, so the notice is hidden.
  const bool failing = system && system->store().cannotSave();
  if (failing && message) {
    std::string text = MessageFor(system->store().cannotSaveReason());
    // Sets the text only when the reason has changed, not on every update.
    if (message->GetText() != text) message->SetText(std::move(text));
  }
  if (rb::GameObject* n = notice.get(); n && n->activeSelf() != failing) n->SetActive(failing);
}

REGISTER_BEHAVIOUR(StoreSaveNotice,
    Field("notice", &StoreSaveNotice::notice),
    Field("message", &StoreSaveNotice::message))

}  // namespace ramblast
