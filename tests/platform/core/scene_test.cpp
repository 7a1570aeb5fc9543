// Scenes by name: at once, asynchronously with held activation, and the objects that survive.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/enabled_list.h"
#include "platform/core/world.h"
#include "test_behaviours.h"
#include "test_support.h"
#include "support/error_lines.h"

using namespace rb;
using rb::test::TakeJournal;

namespace {
RunOptions Fixtures() {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/platform/core/fixtures/content";
  return o;
}
}  // namespace

TEST(Scenes, LoadSceneSwitchesAtTheEndOfTheFrameAndDestroysTheOldObjects) {
  World w(Fixtures());
  w.LoadSceneNow("Empty");
  GameObject* kept = w.CreateObject("kept");
  kept->AddComponent<rb::test::Recorder>();
  w.DontDestroyOnLoad(kept);
  Ref<GameObject> marker(w.Find("/Marker"));
  w.Frame(0.016);
  TakeJournal();
  w.LoadScene("Arena");
  EXPECT_EQ(w.activeSceneName(), "Empty");
  w.Frame(0.016);
  EXPECT_EQ(w.activeSceneName(), "Arena");
  EXPECT_FALSE(marker);
  EXPECT_NE(w.Find("/kept"), nullptr);
  // The journal also holds the ordinary calls of the frame, so the test looks for fragments
  // instead of comparing the whole text.
  std::string j = TakeJournal();
  EXPECT_NE(j.find("Marker.OnDisable Marker.OnDestroy"), std::string::npos) << j;
  EXPECT_NE(j.find("Other.Awake Other.OnEnable"), std::string::npos) << j;
  EXPECT_EQ(j.find("kept.OnDestroy"), std::string::npos) << j;
}

TEST(Scenes, UnknownSceneLeavesTheActiveOneAsItIs) {
  rb::test::ExpectErrorLine("scene 'Nowhere' not loaded");
  World w(Fixtures());
  w.LoadSceneNow("Empty");
  // The failure is logged and not thrown, and it leaves the objects of the active scene alone as
  // well as its name.
  w.LoadScene("Nowhere");
  w.Frame(0.016);
  EXPECT_EQ(w.activeSceneName(), "Empty");
  EXPECT_NE(w.Find("/Marker"), nullptr);
}

TEST(Scenes, HeldAsyncLoadStopsAt90PercentUntilActivationIsAllowed) {
  World w(Fixtures());
  w.LoadSceneNow("Empty");
  auto load = w.LoadSceneAsync("Arena");
  load->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  std::vector<float> seen;
  for (int i = 0; i < 10; ++i) {
    w.Frame(0.016);
    seen.push_back(load->progress());
    EXPECT_LE(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
  }
  // The first frame must not finish the preparation, which shows that the load is spread over
  // several frames.
  EXPECT_LT(seen.front(), 0.9f);
  EXPECT_FLOAT_EQ(seen.back(), 0.9f);
  EXPECT_EQ(w.activeSceneName(), "Empty");
  load->allowSceneActivation = true;
  // One frame is enough once activation is allowed, as everything else was prepared while the load
  // was held.
  w.Frame(0.016);
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(w.activeSceneName(), "Arena");
}

TEST(Scenes, LookupsSkipHiddenObjectsUnlessAsked) {
  World w(Fixtures());
  w.LoadSceneNow("Arena");
  EXPECT_EQ(w.FindWithTag("Respawn"), w.Find("/Level"));
  EXPECT_EQ(w.FindWithTag("Nobody"), nullptr);
  EXPECT_EQ(w.FindGameObjectsWithTag("Boss").size(), 1u);
  w.Find("/Level")->SetActive(false);
  EXPECT_EQ(w.FindWithTag("Respawn"), nullptr);
  // With "/Level" hidden, the first shown Probe is the one on "/Other". Passing true in the next
  // line counts the hidden ones as well.
  EXPECT_EQ(w.FindObjectOfType<rb::test::Probe>(), w.Find("/Other")->GetComponent<rb::test::Probe>());
  EXPECT_EQ(w.FindObjectsOfType<rb::test::Probe>(true).size(), 4u);
  GameObject* lid = w.Find("/Crate/Lid");
  EXPECT_EQ(lid->GetComponentInParent<rb::test::Counter>(), w.Find("/Crate")->GetComponent<rb::test::Counter>());
  // Both searches include more than their names suggest: this one begins at the object itself, and
  // the one above climbs from the lid to its parent.
  EXPECT_EQ(w.Find("/Crate")->GetComponentInChildren<rb::test::Probe>(), w.Find("/Crate")->GetComponent<rb::test::Probe>());
}

namespace {
// Lookup types reached through a second base (at an offset inside the object) and through a template of
// many classes, more than the lookups remember at once.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
struct Plain : Behaviour {};
// The Tagged part lies behind the Behaviour part, so its address differs from the object's. A
// lookup for Tagged has to return the adjusted pointer, for Later as well, which inherits both
// parts.
struct TwoBases : Behaviour, Tagged {};
struct Later : TwoBases {};
template <int N>
struct Many : Plain {};
}  // namespace

TEST(Scenes, ComponentLookupsFindEachPartWhateverTheClassAndHowOftenAsked) {
  World w;
  GameObject* o = w.CreateObject("o");
  Plain* plain = o->AddComponent<Plain>();
  TwoBases* two = o->AddComponent<TwoBases>();
  Later* later = o->AddComponent<Later>();
  // Adds Many<0> to Many<39>, forty distinct classes which all count as Plain.
  [&]<int... N>(std::integer_sequence<int, N...>) { (o->AddComponent<Many<N>>(), ...); }(std::make_integer_sequence<int, 40>());
  for (int round = 0; round < 3; ++round) {  // the first asks, the later ones are answered from memory
    EXPECT_EQ(o->GetComponent<Plain>(), plain);
    // Later is a TwoBases too; the one added first is the answer.
    EXPECT_EQ(o->GetComponent<TwoBases>(), two);
    EXPECT_EQ(o->GetComponent<Later>(), later);
    const std::vector<Tagged*> tagged = o->GetComponents<Tagged>();
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0], static_cast<Tagged*>(two));
    EXPECT_EQ(tagged[1], static_cast<Tagged*>(later));
    EXPECT_EQ(tagged[1]->tag, 7);
    // 41 is `plain` and the forty Many; TwoBases and Later bring the Behaviours to 43.
    EXPECT_EQ(o->GetComponents<Plain>().size(), 41u);
    EXPECT_EQ(o->GetComponents<Behaviour>().size(), 43u);
    EXPECT_NE(o->GetComponent<Many<39>>(), nullptr);
    // This class was not added, so "not there" has to be answered correctly in the repeated rounds
    // too.
    EXPECT_EQ(o->GetComponent<Many<40>>(), nullptr);
  }
}

namespace {
// Joining and leaving are tied to OnEnable and OnDisable. Destruction runs OnDisable first, so the
// list is left before the object goes and keeps no pointer to it.
struct Listed : Behaviour {
  void OnEnable() override { EnabledList<Listed>::Join(*this); }
  void OnDisable() override { EnabledList<Listed>::Leave(*this); }
};
}  // namespace

// The list of shown behaviours answers as a walk of the loaded scenes would: the first in the walk (not
// the first shown), none hidden, disabled or destroyed, and none of another world.
TEST(Scenes, EnabledListsAnswerAsAWalkOfTheScenes) {
  World w;
  GameObject* a = w.CreateObject("a");
  GameObject* b = w.CreateObject("b");
  // Added to `b` first, so the order of joining is the reverse of the walk order. Otherwise First
  // would pass even if it returned the earliest to join.
  Listed* onB = b->AddComponent<Listed>();
  Listed* onA = a->AddComponent<Listed>();
  EXPECT_EQ(EnabledList<Listed>::First(w), onA);
  EXPECT_EQ(EnabledList<Listed>::InWalkOrder(w), (std::vector<Listed*>{onA, onB}));
  EXPECT_EQ(EnabledList<Listed>::First(w), w.FindObjectOfType<Listed>());
  a->SetActive(false);
  EXPECT_EQ(EnabledList<Listed>::First(w), onB);
  a->SetActive(true);
  onA->SetEnabled(false);
  EXPECT_EQ(EnabledList<Listed>::Of(w), (std::vector<Listed*>{onB}));
  onA->SetEnabled(true);
  {
    World other;
    other.CreateObject("c")->AddComponent<Listed>();
    // The behaviour of the other World is alive and enabled at this point, yet the count stays at
    // the two of `w`.
    EXPECT_EQ(EnabledList<Listed>::Of(w).size(), 2u);
  }
  w.DestroyImmediate(a);
  EXPECT_EQ(EnabledList<Listed>::InWalkOrder(w), (std::vector<Listed*>{onB}));
}
