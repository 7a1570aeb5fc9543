#include "platform/core/registry.h"

namespace rb {

Registry& Registry::Get() {
  static Registry r;
  return r;
}

void Registry::Add(std::unique_ptr<TypeInfo> info) { types_.push_back(std::move(info)); }

const TypeInfo* Registry::Find(std::string_view name) const {
  for (const auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  for (const auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

const TypeInfo* FindTypeInfo(const std::type_info& type) { return Registry::Get().Find(std::type_index(type)); }

const TypeInfo* TypeInfo::base() const { return baseType ? Registry::Get().Find(*baseType) : nullptr; }

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpSpec* TypeInfo::FindOp(std::string_view n, const std::any* arg) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& o : t->ops)
      if (o.name == n && (!arg || o.accepts(*arg))) return &o;
  return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& field : t->fields) f(field);
}

}  // namespace rb
