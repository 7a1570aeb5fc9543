/*
 * Resolves a reference that is empty, holds a loaded template, or names a path for the library to
 * load; copies share one slot.
 */
#include "platform/core/template_ref.h"

#include "platform/core/content_library.h"

namespace rb {

struct TemplateRef::Slot {
  ContentLibrary* library = nullptr;
  std::string path;
  std::shared_ptr<const Template> loaded;
};

TemplateRef::TemplateRef(std::shared_ptr<const Template> loaded) {
  if (!loaded) return;
  slot_ = std::make_shared<Slot>();
  slot_->loaded = std::move(loaded);
}

TemplateRef TemplateRef::Deferred(ContentLibrary& library, std::string path) {
  TemplateRef r;
  r.slot_ = std::make_shared<Slot>();
  r.slot_->library = &library;
  r.slot_->path = std::move(path);
  return r;
}

const Template* TemplateRef::get() const {
  if (!slot_) return nullptr;
  if (slot_->loaded) return slot_->loaded.get();
  // Not stored in the slot, so each use asks again and the library stays free to forget it.
  return slot_->library->LoadTemplate(slot_->path).get();
}

}  // namespace rb
