#pragma once
// A field's reference to a template. Content names many templates that a run never places (every level
// of every environment, every vehicle of the roster), so a reference to a file the library has already
// checked holds only its path and asks the library for the template when it is used: the library reads
// it once and keeps it, until told to forget it (a level after its one instance is built). A reference
// made from a loaded template simply holds it.
#include <memory>
#include <string>

namespace rb {

class ContentLibrary;
class Template;

class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(std::nullptr_t) {}
  TemplateRef(std::shared_ptr<const Template> loaded);
  // Names `path` of `library`, read on first use; the library must outlive the reference's uses.
  static TemplateRef Deferred(ContentLibrary& library, std::string path);

  // The template, read now if the library does not hold it; a file that can no longer be read throws its
  // ContentError. The pointer stays good while the library keeps the template.
  const Template* get() const;
  const Template& operator*() const { return *get(); }
  const Template* operator->() const { return get(); }
  // Whether a template is named (never reads it).
  explicit operator bool() const { return slot_ != nullptr; }
  void reset() { slot_.reset(); }

 private:
  struct Slot;
  std::shared_ptr<Slot> slot_;
};

}  // namespace rb
