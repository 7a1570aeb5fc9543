/*
 * Holds one process-wide list of type descriptions, which Add fills and both Find overloads search
 * from the front. Inherited members are not copied into a derived type: TypeInfo lookups walk to
 * the base through the registry on each call, so a base may register after its derived types but
 * must be there by the first lookup.
 */
#include "platform/core/registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace rb {

Registry& Registry::Get() {
  // Built on the first call, so static initialisers in other files can register in whatever order
  // they run.
  static Registry r;
  return r;
}

namespace {
std::string TypeName(std::type_index t) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}
}  // namespace

void Registry::Add(std::unique_ptr<TypeInfo> info) {
  // Both lookups come before the push_back below, or the newcomer would find itself and count as a
  // duplicate.
  const TypeInfo* sameName = Find(info->name);
  const TypeInfo* sameType = Find(info->type);
  if (sameName && sameName == sameType) {
    problems_.push_back("the type " + TypeName(info->type) + " is registered twice as '" + info->name + "'");
  } else {
    if (sameName) {
      problems_.push_back("two types are registered as '" + info->name + "': " + TypeName(sameName->type) + " and " +
                          TypeName(info->type));
      clashes_.emplace_back(info->name, problems_.size() - 1);
    }
    if (sameType)
      problems_.push_back("the type " + TypeName(info->type) + " is registered twice, as '" + sameType->name +
                          "' and '" + info->name + "'");
  }
  // A clashing type is stored too, but Find by name keeps returning the earlier one.
  types_.push_back(std::move(info));
}

const std::string* Registry::Clash(std::string_view name) const {
  for (const auto& [n, i] : clashes_)
    if (n == name) return &problems_[i];
  return nullptr;
}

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
  // A derived operation that rejects the argument does not hide a base operation of the same name
  // that accepts it.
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
