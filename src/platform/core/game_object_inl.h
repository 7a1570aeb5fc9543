/*
 * Creates behaviours by C++ type and finds them on an object, below it or above it. The searches
 * go through GetComponent or GetComponents, which skip destroyed behaviours and keep attachment
 * order; the pointers they return own nothing.
 */
#pragma once
// Template members of GameObject (included at the end of game_object.h).
#include <typeinfo>

#include "platform/core/cached_cast.h"

namespace rb {

const TypeInfo* FindTypeInfo(const std::type_info& type);


template <class T>
T* GameObject::AddComponent() {
  auto b = std::make_unique<T>();
  // The phases and stays come from T itself, so they are set even when FindTypeInfo yields null;
  // Attach then leaves type_ as it was.
  b->phases_ = PhasesOf<T>();
  b->stays_ = StaysOf<T>();
  return static_cast<T*>(Attach(std::move(b), FindTypeInfo(typeid(T))));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& b : behaviours_)
    if (!b->destroyed_)
      if (auto* t = CachedCast<T>(b.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& b : behaviours_)
    if (!b->destroyed_)
      if (auto* t = CachedCast<T>(b.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object cannot have an active descendant, so the whole subtree is skipped. The
  // search is depth first and starts with this object.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (const auto& c : children_)
    if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (auto* t : GetComponents<T>()) out.push_back(t);
  for (const auto& c : children_)
    for (auto* t : c->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  // Starts at this object, not its parent, and ignores whether the objects are active.
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace rb
