// The order contacts are reported in: the order the colliders were made, never their addresses, so a
// replay from a seed hears the same callbacks in the same order whatever the build and its heap.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace rb;

namespace {

// Writes "<own object>:<call>:<other object>" into one journal shared by every object of the scene.
class ContactJournal : public Behaviour {
 public:
  std::vector<std::string>* journal = nullptr;
  void OnTriggerEnter(Collider& c) override { Write("TriggerEnter", c); }
  void OnTriggerExit(Collider& c) override { Write("TriggerExit", c); }
  void OnCollisionEnter(const Collision& c) override { Write("CollisionEnter", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Write("CollisionExit", *c.collider); }

 private:
  void Write(const char* call, const Collider& other) {
    journal->push_back(gameObject()->name + ":" + call + ":" + other.gameObject()->name);
  }
};

// Shuffles where the next box colliders come from: freed blocks of their size are handed out again last
// freed first, so colliders made later tend to sit at lower addresses than those made before them.
void LayTheHeapBackwards() {
  std::vector<void*> blocks;
  for (int i = 0; i < 6; ++i) blocks.push_back(::operator new(sizeof(BoxCollider)));
  std::sort(blocks.begin(), blocks.end());
  for (void* b : blocks) ::operator delete(b, sizeof(BoxCollider));
}

// A zone, then three crates inside it and a fourth on top of the third: every pair begins touching in the
// first step. Then the zone is hidden, which ends its pairs at once. Returns the journal.
std::vector<std::string> PlayTheScene(bool shuffledHeap) {
  std::vector<std::string> journal;
  World world;
  PhysicsSystem::Of(world);
  if (shuffledHeap) LayTheHeapBackwards();
  auto add = [&](GameObject* o) { o->AddComponent<ContactJournal>()->journal = &journal; };
  GameObject* zone = world.CreateObject("Zone");
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->size = {10, 10, 10};
  trigger->isTrigger = true;
  trigger->Refresh();
  add(zone);
  for (const char* name : {"A", "B", "C", "D"}) {
    GameObject* crate = world.CreateObject(name);
    const float x = name[0] == 'D' ? 3.0f : -3.0f + 3.0f * (name[0] - 'A');
    crate->transform().SetPosition({x, name[0] == 'D' ? 0.99f : 0.0f, 0});
    crate->AddComponent<BoxCollider>()->Refresh();
    auto* body = crate->AddComponent<RigidBody>();
    body->useGravity = false;
    add(crate);
  }
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.time().fixedDeltaTime());
  };
  step(2);
  zone->SetActive(false);
  step(1);
  return journal;
}

}  // namespace

TEST(ContactOrder, FollowsTheOrderTheCollidersWereMadeWhateverTheirAddresses) {
  const std::vector<std::string> first = PlayTheScene(false);
  const std::vector<std::string> replay = PlayTheScene(true);
  // The same scene played twice, on a heap laid out differently each time: a replay. Reports by address
  // would differ between the two (and between builds).
  const std::vector<std::string> expected = {
      // The zone was made first: it is the first side of each of its pairs and hears of it first.
      "Zone:TriggerEnter:A", "A:TriggerEnter:Zone",
      "Zone:TriggerEnter:B", "B:TriggerEnter:Zone",
      "Zone:TriggerEnter:C", "C:TriggerEnter:Zone",
      "Zone:TriggerEnter:D", "D:TriggerEnter:Zone",
      "C:CollisionEnter:D", "D:CollisionEnter:C",
      // The hidden zone's pairs end together, in the same order; the zone itself hears nothing.
      "A:TriggerExit:Zone", "B:TriggerExit:Zone", "C:TriggerExit:Zone", "D:TriggerExit:Zone",
  };
  EXPECT_EQ(first, expected);
  EXPECT_EQ(replay, expected);
}
