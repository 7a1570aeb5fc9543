// Contacts: after each step the pairs touching are compared with those of the step before, and each pair's
// enter, stay or exit is delivered once, to the enabled behaviours of both sides.
#include <algorithm>
#include <cstdint>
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

// Where a pair is in the list of those found touching, found through an open table of list positions
// (-1 for a free entry) that grows to stay at most half full. The colliders' addresses are mixed so that
// their low bits, alike for every object, do not crowd the table.
size_t Slot(const PairKey& key, size_t size) {
  uint64_t h = reinterpret_cast<uintptr_t>(key.a) * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29) ^ reinterpret_cast<uintptr_t>(key.b)) * 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 32)) & (size - 1);
}

GatheredPair& Gather(std::vector<GatheredPair>& list, std::vector<int>& table, const PairKey& key, bool& fresh) {
  if (table.size() < 2 * (list.size() + 1)) {
    table.assign(std::max<size_t>(64, table.size() * 2), -1);
    for (size_t i = 0; i < list.size(); ++i) {
      size_t at = Slot(list[i].key, table.size());
      while (table[at] >= 0) at = (at + 1) & (table.size() - 1);
      table[at] = static_cast<int>(i);
    }
  }
  size_t at = Slot(key, table.size());
  for (; table[at] >= 0; at = (at + 1) & (table.size() - 1))
    if (list[table[at]].key == key) {
      fresh = false;
      return list[table[at]];
    }
  table[at] = static_cast<int>(list.size());
  fresh = true;
  return list.emplace_back();
}

}  // namespace

void PhysicsSystem::DeliverContacts() {
  PhysicsWorldState& s = *state_;
  Events held;
  std::vector<ContactEvent>& events = held.list;
  for (auto& p : s.pendingExits) events.push_back({Phase::Exit, p.last});
  s.pendingExits.clear();
  const uint64_t delivery = ++s.deliveries;

  // Pairs touching now. Bullet's own order of them follows the layout of its tree in memory, so they are
  // reported in the order their colliders were made instead (the older collider of each pair first).
  std::vector<GatheredPair>& found = s.gathered;
  found.clear();
  std::fill(s.gatheredTable.begin(), s.gatheredTable.end(), -1);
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
      bool fresh = false;
      GatheredPair& pc = Gather(found, s.gatheredTable, key, fresh);
      if (fresh) {
        pc.key = key;
        pc.sequenceA = key.a->creationSequence();
        pc.sequenceB = key.b->creationSequence();
        pc.trigger = trigger || c0->isTrigger || c1->isTrigger;
        pc.point = ToGlm(pt.getPositionWorldOnB());
        pc.normalOnB = swap ? -ToGlm(pt.m_normalWorldOnB) : ToGlm(pt.m_normalWorldOnB);
        pc.impulse = 0;
        pc.contacts = 0;
      } else if (pt.getDistance() < 0) {
        pc.point = ToGlm(pt.getPositionWorldOnB());
      }
      pc.impulse += pt.getAppliedImpulse();
      pc.contacts++;
    }
  }
  std::vector<int>& order = s.gatheredOrder;
  order.resize(found.size());
  for (size_t i = 0; i < found.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    return std::pair(found[x].sequenceA, found[x].sequenceB) < std::pair(found[y].sequenceA, found[y].sequenceB);
  });
  // The pairs touching before keep their entries (a pair goes on touching at most steps); new ones join.
  std::vector<PairKey>& nextOrder = s.nextPairOrder;
  nextOrder.clear();
  for (int i : order) {
    const GatheredPair& g = found[i];
    auto it = s.pairs.find(g.key);
    const Phase phase = it != s.pairs.end() ? Phase::Stay : Phase::Enter;
    if (it == s.pairs.end()) it = s.pairs.try_emplace(g.key).first;
    PairContact& pc = it->second;
    if (pc.a.get() != g.key.a) pc.a = const_cast<Collider*>(g.key.a);
    if (pc.b.get() != g.key.b) pc.b = const_cast<Collider*>(g.key.b);
    pc.trigger = g.trigger;
    pc.point = g.point;
    pc.normalOnB = g.normalOnB;
    pc.impulse = g.impulse;
    pc.contacts = g.contacts;
    pc.delivery = delivery;
    nextOrder.push_back(g.key);
    events.push_back({phase, pc});
  }
  // Pairs that stopped touching, in the same order.
  for (const PairKey& key : s.pairOrder)
    if (auto it = s.pairs.find(key); it != s.pairs.end() && it->second.delivery != delivery) {
      events.push_back({Phase::Exit, it->second});
      s.pairs.erase(it);
    }
  s.pairOrder.swap(nextOrder);

  for (const ContactEvent& e : events) Deliver(e);
}

}  // namespace rb
