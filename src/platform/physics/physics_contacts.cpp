// Contacts: after each step the pairs touching are compared with those of the step before, and each pair's
// enter, stay or exit is delivered once, to the enabled behaviours of both sides.
#include <algorithm>
#include <tuple>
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

// A list reused from call to call (contacts are many each step): one is taken out for each call and given
// back when it ends, so a callback that leads to more contacts, or steps the world again, gets a list of
// its own.
template <class T>
class ReusedList {
 public:
  ReusedList() {
    if (!Spare().empty()) {
      list = std::move(Spare().back());
      Spare().pop_back();
    }
  }
  ~ReusedList() {
    list.clear();
    Spare().push_back(std::move(list));
  }
  ReusedList(const ReusedList&) = delete;
  ReusedList& operator=(const ReusedList&) = delete;
  std::vector<T> list;

 private:
  static std::vector<std::vector<T>>& Spare() {
    thread_local std::vector<std::vector<T>> spare;
    return spare;
  }
};

// Calls the contact method on every enabled behaviour of `target`'s object, and of its body's object
// when that is another one.
void Notify(Collider& self, Collider& other, const PairContact& pc, bool selfIsA, Phase phase) {
  ReusedList<Ref<Behaviour>> held;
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

}  // namespace

void PhysicsSystem::DeliverContacts() {
  PhysicsWorldState& s = *state_;
  ReusedList<ContactEvent> held;  // a delivery's events
  std::vector<ContactEvent>& events = held.list;
  for (const PairContact& p : s.pendingExits) events.push_back({Phase::Exit, p});
  s.pendingExits.clear();

  // Points touching now. Bullet's own order of them follows the layout of its tree in memory, so the pairs
  // are reported in the order their colliders were made instead (the older collider of each pair first).
  std::vector<ContactPoint>& points = s.contactPoints;
  std::vector<ContactPointKey>& order = s.contactOrder;
  points.clear();
  order.clear();
  btDispatcher* d = s.dynamics.getDispatcher();
  for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool trigger = o0->hasContactResponse() == false || o1->hasContactResponse() == false;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouching) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // The older collider is the pair's first side, and hears of the contact first.
      bool swap = c1->creationSequence() < c0->creationSequence();
      Collider* first = swap ? c1 : c0;
      Collider* second = swap ? c0 : c1;
      const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
      const uint64_t a = first->creationSequence(), b = second->creationSequence();
      if (!order.empty() && order.back().a == a && order.back().b == b) ++order.back().count;  // the run goes on
      else order.push_back({a, b, static_cast<uint32_t>(points.size()), 1});
      points.push_back({first, second, trigger || c0->isTrigger || c1->isTrigger, pt.getDistance() < 0,
                        ToGlm(pt.getPositionWorldOnB()), swap ? -normal : normal, pt.getAppliedImpulse()});
    }
  }
  // Each pair's points together, in the order Bullet gave them: the first point found places the contact
  // and gives its normal, the last one inside the other body moves it there, and the impulses add up in
  // that same order. Runs never overlap, so sorting them by their first point orders every point.
  std::sort(order.begin(), order.end(), [](const ContactPointKey& x, const ContactPointKey& y) {
    return std::tie(x.a, x.b, x.first) < std::tie(y.a, y.b, y.first);
  });
  // The list of two steps ago is written over in place: a pair in the same place as then keeps its
  // references to its colliders instead of taking them anew.
  std::vector<TouchingPair>& now = s.touchingNext;
  size_t pairs = 0;
  for (size_t i = 0; i < order.size();) {
    const ContactPointKey& key = order[i];
    const ContactPoint& p = points[key.first];
    if (pairs == now.size()) now.emplace_back();
    TouchingPair& pair = now[pairs++];
    pair.a = key.a;
    pair.b = key.b;
    PairContact& pc = pair.contact;
    if (pc.a.get() != p.first) pc.a = p.first;
    if (pc.b.get() != p.second) pc.b = p.second;
    pc.trigger = p.trigger;
    pc.point = p.point;
    pc.normalOnB = p.normalOnB;
    pc.impulse = 0;
    pc.contacts = 0;
    for (; i < order.size() && order[i].a == key.a && order[i].b == key.b; ++i)
      for (uint32_t k = order[i].first, end = k + order[i].count; k < end; ++k) {
        const ContactPoint& q = points[k];
        if (q.penetrating && &q != &p) pc.point = q.point;
        pc.impulse += q.impulse;
        pc.contacts++;
      }
  }
  now.resize(pairs);
  // Pairs touching now are new or stay; those of the last step that are not touching now stopped. Both
  // lists are in the same order, so one walk finds each.
  auto before = [](const TouchingPair& x, const TouchingPair& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); };
  const std::vector<TouchingPair>& last = s.touching;
  size_t j = 0;
  for (const TouchingPair& pair : now) {
    while (j < last.size() && before(last[j], pair)) ++j;
    const bool stays = j < last.size() && !before(pair, last[j]);
    events.push_back({stays ? Phase::Stay : Phase::Enter, pair.contact});
  }
  j = 0;
  for (const TouchingPair& old : last) {
    while (j < now.size() && before(now[j], old)) ++j;
    if (j == now.size() || before(old, now[j])) events.push_back({Phase::Exit, old.contact});
  }
  std::swap(s.touching, s.touchingNext);

  for (const ContactEvent& e : events) Deliver(e);
}

}  // namespace rb
