// Contacts: after each step the pairs touching are compared with those of the step before, and each pair's
// enter, stay or exit is delivered once, to the enabled behaviours of both sides.
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"

namespace rb {

namespace {

// Contacts farther apart than this do not count as touching.
constexpr btScalar kTouching = 0.01f;

enum class Phase { Enter, Stay, Exit };

struct ContactEvent {
  Phase phase;
  PairContact pair;
};

// Calls the contact method on every enabled behaviour of `target`'s object, and of its body's object
// when that is another one.
// The lists of receivers are reused from call to call (contacts are many each step); one is taken out for
// each call, so a callback that leads to more contacts gets a list of its own.
class Receivers {
 public:
  Receivers() {
    if (!Spare().empty()) {
      list = std::move(Spare().back());
      Spare().pop_back();
    }
  }
  ~Receivers() {
    list.clear();
    Spare().push_back(std::move(list));
  }
  std::vector<Ref<Behaviour>> list;

 private:
  static std::vector<std::vector<Ref<Behaviour>>>& Spare() {
    thread_local std::vector<std::vector<Ref<Behaviour>>> spare;
    return spare;
  }
};

void Notify(Collider& self, Collider& other, const PairContact& pc, bool selfIsA, Phase phase) {
  Receivers held;
  std::vector<Ref<Behaviour>>& receivers = held.list;
  // A stay goes only to behaviours whose class has something to do with it (the others' calls do nothing).
  auto hears = [&](const Behaviour& b) {
    return phase != Phase::Stay || (pc.trigger ? b.hearsTriggerStay() : b.hearsCollisionStay());
  };
  GameObject* own = self.gameObject();
  for (auto& b : own->behaviours())
    if (hears(*b)) receivers.emplace_back(b.get());
  RigidBody* body = self.attachedRigidbody();
  if (body && body->gameObject() != own)
    for (auto& b : body->gameObject()->behaviours())
      if (hears(*b)) receivers.emplace_back(b.get());
  if (receivers.empty()) return;

  Collision col;
  if (!pc.trigger) {
    col.gameObject = other.gameObject();
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.thisCollider = &self;
    auto before = [](RigidBody* rb) {
      return rb && rb->runtime() ? rb->runtime()->velocityBefore : glm::vec3(0.0f);
    };
    col.velocityBefore = before(body);
    col.otherVelocityBefore = before(col.rigidbody);
    col.relativeVelocity = col.velocityBefore - col.otherVelocityBefore;
    col.point = pc.point;
    col.normal = selfIsA ? pc.normalOnB : -pc.normalOnB;
    col.impulse = pc.impulse;
    col.contactCount = pc.contacts;
  }
  Ref<Collider> otherRef(&other);
  for (auto& ref : receivers) {
    Behaviour* b = ref.get();
    if (!b || !b->isActiveAndEnabled() || !otherRef) continue;
    try {
      if (pc.trigger) {
        if (phase == Phase::Enter) b->OnTriggerEnter(other);
        else if (phase == Phase::Stay) b->OnTriggerStay(other);
        else b->OnTriggerExit(other);
      } else {
        if (phase == Phase::Enter) b->OnCollisionEnter(col);
        else if (phase == Phase::Stay) b->OnCollisionStay(col);
        else b->OnCollisionExit(col);
      }
    } catch (const std::exception& e) {
      log::Error("contact callback on '{}' failed: {}", own->name, e.what());
    }
  }
}

void Deliver(const ContactEvent& e) {
  Collider* a = e.pair.a.get();
  Collider* b = e.pair.b.get();
  if (!a || !b) return;  // destroyed before its turn: nothing to report to or about
  Notify(*a, *b, e.pair, true, e.phase);
  a = e.pair.a.get();
  b = e.pair.b.get();
  if (!a || !b) return;
  Notify(*b, *a, e.pair, false, e.phase);
}

// The events of one delivery. The list is reused from step to step; a delivery started from inside a
// callback gets a list of its own.
class Events {
 public:
  Events() {
    list.swap(Spare());
    list.clear();
  }
  ~Events() {
    list.clear();
    if (Spare().capacity() < list.capacity()) list.swap(Spare());
  }
  std::vector<ContactEvent> list;

 private:
  static std::vector<ContactEvent>& Spare() {
    thread_local std::vector<ContactEvent> spare;
    return spare;
  }
};

}  // namespace

void PhysicsSystem::DeliverContacts() {
  PhysicsWorldState& s = *state_;
  Events held;
  std::vector<ContactEvent>& events = held.list;
  for (auto& p : s.pendingExits) events.push_back({Phase::Exit, p.last});
  s.pendingExits.clear();

  // Pairs touching now. Bullet's own order of them follows the layout of its tree in memory, so they are
  // reported in the order their colliders were made instead (the older collider of each pair first).
  auto& now = s.nextPairs;
  std::vector<PairKey>& order = s.nextPairOrder;
  now.clear();
  order.clear();
  btDispatcher* d = s.dynamics.getDispatcher();
  for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool trigger = o0->hasContactResponse() == false || o1->hasContactResponse() == false;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouching) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // The older collider is the pair's first side, and hears of the contact first.
      bool swap = c1->creationSequence() < c0->creationSequence();
      PairKey key{swap ? c1 : c0, swap ? c0 : c1};
      auto [it, fresh] = now.try_emplace(key);
      PairContact& pc = it->second;
      if (fresh) {
        order.push_back(key);
        pc.a = const_cast<Collider*>(key.a);
        pc.b = const_cast<Collider*>(key.b);
        pc.trigger = trigger || c0->isTrigger || c1->isTrigger;
        pc.point = ToGlm(pt.getPositionWorldOnB());
        pc.normalOnB = swap ? -ToGlm(pt.m_normalWorldOnB) : ToGlm(pt.m_normalWorldOnB);
      } else if (pt.getDistance() < 0) {
        pc.point = ToGlm(pt.getPositionWorldOnB());
      }
      pc.impulse += pt.getAppliedImpulse();
      pc.contacts++;
    }
  }
  std::sort(order.begin(), order.end(), [](const PairKey& x, const PairKey& y) {
    auto seq = [](const PairKey& k) { return std::pair(k.a->creationSequence(), k.b->creationSequence()); };
    return seq(x) < seq(y);
  });
  for (const PairKey& key : order) {
    PairContact& pc = now.find(key)->second;
    events.push_back({s.pairs.count(key) ? Phase::Stay : Phase::Enter, pc});
  }
  // Pairs that stopped touching, in the same order.
  for (const PairKey& key : s.pairOrder)
    if (auto it = s.pairs.find(key); it != s.pairs.end() && !now.count(key))
      events.push_back({Phase::Exit, it->second});
  s.pairs.swap(now);
  s.pairOrder.swap(order);
  now.clear();
  order.clear();

  for (const ContactEvent& e : events) Deliver(e);
}

}  // namespace rb
