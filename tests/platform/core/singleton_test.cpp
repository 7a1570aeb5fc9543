// The registered-singleton helper's duplicate policies and its lazy lookup.
#include <gtest/gtest.h>

#include "platform/core/singleton.h"
#include "platform/core/world.h"

using namespace rb;

namespace {
// Each policy makes its own Unique<P> type and so its own Singleton base, which keeps a test of
// one policy from meeting an instance registered under another.
template <Duplicates P>
class Unique : public Behaviour, public Singleton<Unique<P>> {
 public:
  bool accepted = false;
  // Keeps Register's answer, so a test can read right after AddComponent whether this instance was
  // taken.
  void Awake() override { accepted = Singleton<Unique<P>>::Register(this, P); }
};
using KeepsFirst = Unique<Duplicates::DestroyNewcomerObject>;
using KeepsFirstAtOnce = Unique<Duplicates::DestroyNewcomerObjectAtOnce>;
using DropsBehaviour = Unique<Duplicates::DestroyNewcomerBehaviour>;
using Newest = Unique<Duplicates::NewestWins>;
}  // namespace

TEST(Singleton, NewcomerObjectIsDestroyedAtTheEndOfTheFrame) {
  World w;
  auto* first = w.CreateObject("a")->AddComponent<KeepsFirst>();
  GameObject* second = w.CreateObject("b");
  auto* dup = second->AddComponent<KeepsFirst>();
  EXPECT_FALSE(dup->accepted);
  EXPECT_EQ(KeepsFirst::Instance(), first);
  // The Ref is taken while the object still exists. After the frame the raw pointer must not be
  // used, while the Ref can still be asked and turns false.
  Ref<GameObject> ref(second);
  EXPECT_TRUE(ref);
  w.Frame(0.016);
  EXPECT_FALSE(ref);
}

TEST(Singleton, NewcomerObjectDestroyedAtOnce) {
  World w;
  w.CreateObject("a")->AddComponent<KeepsFirstAtOnce>();
  // Held by a Ref from the start, because AddComponent on the next line destroys the object before
  // the test looks at it again.
  Ref<GameObject> second(w.CreateObject("b"));
  second->AddComponent<KeepsFirstAtOnce>();
  EXPECT_FALSE(second);
}

TEST(Singleton, OnlyTheDuplicateBehaviourGoes) {
  World w;
  auto* first = w.CreateObject("a")->AddComponent<DropsBehaviour>();
  GameObject* b = w.CreateObject("b");
  b->AddComponent<DropsBehaviour>();
  w.Frame(0.016);
  EXPECT_EQ(b->GetComponent<DropsBehaviour>(), nullptr);
  EXPECT_NE(w.Find("/b"), nullptr);
  EXPECT_EQ(DropsBehaviour::Instance(), first);
}

TEST(Singleton, NewestWins) {
  World w;
  w.CreateObject("a")->AddComponent<Newest>();
  auto* second = w.CreateObject("b")->AddComponent<Newest>();
  EXPECT_EQ(Newest::Instance(), second);
  // Losing the registration does not cost the older one its object: "/a" is still in the world.
  EXPECT_NE(w.Find("/a"), nullptr);
}

TEST(Singleton, DestroyedInstanceCountsAsNoneAndLookupFindsTheNextLiveOne) {
  World w;
  GameObject* a = w.CreateObject("a");
  a->AddComponent<KeepsFirst>();
  w.DestroyImmediate(a);
  EXPECT_EQ(KeepsFirst::registered(), nullptr);
  auto* b = w.CreateObject("b")->AddComponent<KeepsFirst>();
  EXPECT_TRUE(b->accepted);  // the destroyed one blocks nobody
  EXPECT_EQ(KeepsFirst::Instance(), b);
}

TEST(Singleton, InstanceLooksUpLazilyAndNothingSurvivesTheWorld) {
  {
    World w;
    GameObject* o = w.CreateObject("late");
    o->SetActive(false);
    o->AddComponent<Newest>();  // never awake: not registered
    EXPECT_EQ(Newest::Instance(), nullptr);  // hidden objects are not found
    o->SetActive(true);
    EXPECT_NE(Newest::Instance(), nullptr);
  }
  // Built after the first world's scope has closed, so an instance left registered by that world
  // would show up here.
  World fresh;
  EXPECT_EQ(Newest::Instance(), nullptr);
}
