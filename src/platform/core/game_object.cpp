/*
 * Keeps the object tree and its cached activeInHierarchy_ flag in step as objects are switched,
 * moved and given behaviours. A parent owns its children through unique_ptr, so a move passes that
 * pointer from the old owner to the new one, with World doing the detaching for objects in a
 * scene. A change of effective activity goes to World::RefreshActive once the new flag or parent
 * is in place. Messages may alter the tree while they run, so they walk it through Ref handles.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace rb {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  // Children and behaviours go with their object; World::DestroyNow has run their lifecycle already.
  children_.clear();
  // Left to member order, behaviours_ would be destroyed before children_; clearing both here
  // makes the children go first.
  behaviours_.clear();
}

World* GameObject::world() const { return scene_ ? &scene_->world() : nullptr; }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  World* w = world();
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
  bool now = active && parentActive && !destroyed_;
  // Switching on a child of an inactive parent gives now == false, equal to the cached flag, so
  // activeSelf_ changes but World is not asked to refresh anything.
  if (now == activeInHierarchy_ || !w) {
    activeInHierarchy_ = now && w;
    return;
  }
  w->RefreshActive(*this);
}

void GameObject::SetActiveInHierarchyRecursive(bool value, std::vector<GameObject*>& changed) {
  bool v = value && activeSelf_ && !destroyed_;
  // An unchanged value ends the descent, because the children's own values depend on it. Changed
  // objects are listed parent before child.
  if (v == activeInHierarchy_) return;
  activeInHierarchy_ = v;
  changed.push_back(this);
  for (auto& c : children_) c->SetActiveInHierarchyRecursive(v, changed);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ && (newParent || scene_)) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      log::Error("cannot move '{}' under its own descendant", name);
      return;
    }
  // The world pose is read before detaching, since it depends on the old parent.
  glm::vec3 pos = transform_.position();
  glm::quat rot = transform_.rotation();
  glm::vec3 scale = transform_.lossyScale();
  World* w = world();
  if (!w && newParent) w = newParent->world();
  if (!w) {  // not in a world yet (a prototype being built)
    std::unique_ptr<GameObject> self;
    // Without a parent there is no owning pointer to take: self stays empty, and the new parent
    // gets a link but no entry in children_.
    if (parent_) {
      auto& sib = parent_->children_;
      for (auto it = sib.begin(); it != sib.end(); ++it)
        if (it->get() == this) { self = std::move(*it); sib.erase(it); break; }
    }
    parent_ = newParent;
    transform_.ParentChanged();
    if (newParent && self) newParent->children_.push_back(std::move(self));
    return;
  }
  std::unique_ptr<GameObject> self = w->DetachFromParent(*this);
  if (newParent) {
    parent_ = newParent;
    transform_.ParentChanged();
    w->SetSceneRecursive(*this, newParent->scene_);
    newParent->children_.push_back(std::move(self));
  } else {
    Scene* s = scene_ ? scene_ : w->activeScene();
    w->AttachRoot(*s, std::move(self));
  }
  if (worldPositionStays) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    // World scale 2 under a parent of scale 4 gives a local scale of 0.5. A zero parent component
    // takes the world value unchanged, which avoids dividing by zero.
    glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
    transform_.SetLocalScale({ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y,
                              ps.z ? scale.z / ps.z : scale.z});
  }
  bool shouldBeActive = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true) && !destroyed_;
  if (shouldBeActive != activeInHierarchy_) {
    w->RefreshActive(*this);
  }
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    // The first live child with a matching name is taken without backtracking, so a later sibling
    // of the same name is not tried if the rest of the path fails. Empty parts are skipped: "A//B"
    // finds the same object as "A/B".
    for (const auto& c : cur->children_)
      if (!c->destroyed_ && c->name == part) { next = c.get(); break; }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  std::string p;
  for (const GameObject* o = this; o; o = o->parent_) p = "/" + o->name + p;
  return p;
}

Behaviour* GameObject::AddComponent(const TypeInfo& type) {
  if (type.kind != TypeKind::Behaviour || !type.create) return nullptr;
  std::unique_ptr<Object> o = type.create();
  std::unique_ptr<Behaviour> b(static_cast<Behaviour*>(o.release()));
  // Set before Attach, which may activate the behaviour at once.
  b->phases_ = type.phases;
  b->stays_ = type.stays;
  return Attach(std::move(b), &type);
}

Behaviour* GameObject::Attach(std::unique_ptr<Behaviour> b, const TypeInfo* type) {
  Behaviour* raw = b.get();
  raw->gameObject_ = this;
  if (type) raw->type_ = type;
  behaviours_.push_back(std::move(b));
  if (World* w = world(); w && activeInHierarchy_) w->Activate(*raw);
  return raw;
}

bool GameObject::SendMessage(std::string_view op, const std::any& arg) {
  bool any = false;
  // An operation may add or destroy behaviours, which would upset a loop over behaviours_. The
  // snapshot leaves newcomers out, and its Refs read as null for those destroyed on the way.
  std::vector<Ref<Behaviour>> targets;
  for (const auto& b : behaviours_) targets.emplace_back(b.get());
  for (auto& t : targets)
    if (Behaviour* b = t.get(); b && !b->destroyed_ && b->CallOperation(op, arg)) any = true;
  return any;
}

bool GameObject::SendMessageUpwards(std::string_view op, const std::any& arg) {
  bool any = false;
  Ref<GameObject> cur(this);
  while (GameObject* o = cur.get()) {
    // The parent is noted before the call, so the walk goes on from it even if the call destroys
    // or moves this object.
    Ref<GameObject> up(o->parent_);
    if (o->SendMessage(op, arg)) any = true;
    cur = up;
  }
  return any;
}

}  // namespace rb
