// The picture sized to its parent's height, and the sound holder whose newest instance wins across scenes.
#include <gtest/gtest.h>

#include "ambient/height_and_width_matcher.h"
#include "ambient/lifetime_behaviours.h"
#include "ambient/sound_manager_advanced.h"
#include "platform/core/world.h"
#include "platform/render/render_test_support.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

using namespace ramblast;

namespace {

// Covers a component that sizes a picture from its parent and objects that outlive their scene.
// Strip builds a canvas with a bar and an icon inside it; the matcher tests run frames and read
// the icon's size. TwoScenes writes scene files to a scratch folder and opens a world on it, so
// that the holder tests can change scenes and see which objects remain. The last test checks that
// a timed hide follows the world's time scale.
struct Strip {
  rb::World world;
  rb::GameObject* bar;
  rb::GameObject* icon;
  Strip() {
    world.AddSystem(std::make_unique<rb::ui::UiSystem>(world), 200);
    rb::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<rb::ui::Canvas>();
    bar = world.CreateObject("Bar", canvas);
    auto* rt = bar->AddComponent<rb::ui::RectTransform>();
    rt->sizeDelta = {600, 90};
    icon = world.CreateObject("Icon", bar);
    auto* irt = icon->AddComponent<rb::ui::RectTransform>();
    irt->sizeDelta = {40, 70};
  }
  glm::vec2 IconSize() const { return icon->GetComponent<rb::ui::RectTransform>()->sizeDelta; }
};

TEST(HeightAndWidthMatcher, TakesItsParentsHeightForItsWidthOnce) {
  Strip s;
  auto* image = s.icon->AddComponent<rb::ui::Image>();
  auto* m = s.icon->AddComponent<HeightAndWidthMatcher>();
  s.world.Frame(1.0 / 60);
  EXPECT_TRUE(m->isSetted);
  EXPECT_TRUE(image->preserveAspect);
  // The width becomes the bar's height, 90, while the icon's own height of 70 stays. Raising the
  // bar to 120 afterwards tells a single adjustment from one made every frame.
  EXPECT_EQ(s.IconSize(), glm::vec2(90, 70));
  s.bar->GetComponent<rb::ui::RectTransform>()->sizeDelta = {600, 120};
  s.world.Frame(1.0 / 60);
  EXPECT_EQ(s.IconSize(), glm::vec2(90, 70));  // done once, not followed
}

TEST(HeightAndWidthMatcher, WithoutAnImageKeepsTryingAndChangesNothing) {
  Strip s;
  auto* m = s.icon->AddComponent<HeightAndWidthMatcher>();
  // A missing picture must not count as done: isSetted stays false, so the adjustment can still
  // happen when the image arrives.
  for (int i = 0; i < 5; ++i) s.world.Frame(1.0 / 60);
  EXPECT_FALSE(m->isSetted);
  EXPECT_EQ(s.IconSize(), glm::vec2(40, 70));
  s.icon->AddComponent<rb::ui::Image>();  // the picture arrives later (a downloaded one)
  s.world.Frame(1.0 / 60);
  EXPECT_TRUE(m->isSetted);
  EXPECT_EQ(s.IconSize(), glm::vec2(90, 70));
}

TEST(HeightAndWidthMatcher, AnImageSetOnAnotherObjectIsTheOneSized) {
  Strip s;
  auto* image = s.icon->AddComponent<rb::ui::Image>();
  rb::GameObject* helper = s.world.CreateObject("Helper");
  // Inactive until _image is set, so the component does not wake without it. The helper has no
  // parent, so the 90 can come only from the bar that holds the image.
  helper->SetActive(false);
  helper->AddComponent<HeightAndWidthMatcher>()->_image = image;
  helper->SetActive(true);
  s.world.Frame(1.0 / 60);
  EXPECT_EQ(s.IconSize(), glm::vec2(90, 70));
}

// Two scenes, each bringing its own sound holder.
struct TwoScenes {
  // Declared before the world so that the scratch folder is destroyed after the world that reads
  // from it.
  rb::test::ScratchContent content{"sound_manager"};
  std::unique_ptr<rb::World> world;
  TwoScenes() {
    const char* scene = R"({ "objects": [ { "name": "%s", "behaviours": [
        { "type": "SoundManagerAdvanced", "buttonClickClip": "ButtonClick", "coinPopClip": "CoinPop" } ] } ] })";
    for (const char* name : {"First", "Second"}) {
      char text[512];
      // snprintf cuts off a text that does not fit, which would leave broken JSON. The template
      // with these short names stays well below 512 characters; a longer scene needs a larger
      // buffer.
      std::snprintf(text, sizeof text, scene, name);
      content.Write(std::string("scenes/") + name + ".json", text);
    }
    rb::RunOptions o;
    o.contentDir = content.root();
    world = std::make_unique<rb::World>(o);
  }
};

TEST(SoundManagerAdvanced, TheOneANewSceneBringsReplacesTheOneBefore) {
  TwoScenes t;
  t.world->LoadSceneNow("First");
  // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
  // when a plain pointer would dangle.
  rb::Ref<rb::GameObject> first(SoundManagerAdvanced::Instance()->gameObject());
  EXPECT_EQ(first->name, "First");
  EXPECT_EQ(first->scene(), &t.world->persistentScene());
  EXPECT_EQ(SoundManagerAdvanced::Instance()->coinPopClip, "CoinPop");
  t.world->LoadScene("Second");
  t.world->Frame(1.0 / 60);
  t.world->Frame(1.0 / 60);
  // Living in the persistent scene does not protect the first holder: the arrival of the second
  // removes it, object and all. The count at the end rules out a leftover that Instance no longer
  // points to.
  EXPECT_FALSE(first);  // the older holder's object is gone
  ASSERT_NE(SoundManagerAdvanced::Instance(), nullptr);
  EXPECT_EQ(SoundManagerAdvanced::Instance()->gameObject()->name, "Second");
  EXPECT_EQ(SoundManagerAdvanced::Instance()->gameObject()->scene(), &t.world->persistentScene());
  EXPECT_EQ(t.world->FindObjectsOfType<SoundManagerAdvanced>().size(), 1u);
}

TEST(SoundManagerAdvanced, SurvivesASceneWithoutOne) {
  TwoScenes t;
  // Written after the world was made, which works because a scene's file is read when the scene is
  // loaded.
  t.content.Write("scenes/Empty.json", R"({ "objects": [] })");
  t.world->LoadSceneNow("First");
  rb::Ref<rb::GameObject> holder(SoundManagerAdvanced::Instance()->gameObject());
  t.world->LoadScene("Empty");
  t.world->Frame(1.0 / 60);
  EXPECT_TRUE(holder);
  // Comparing the object, not just its name, shows that the same holder stayed and was not built
  // anew.
  EXPECT_EQ(SoundManagerAdvanced::Instance()->gameObject(), holder.get());
}

TEST(DontDestroyOnLoadInstance, ItsObjectIsStillThereAfterASceneChange) {
  rb::test::ScratchContent content("keeper");
  content.Write("scenes/A.json", R"({ "objects": [ { "name": "Keeper", "behaviours": [
      { "type": "DontDestroyOnLoadInstance" } ] }, { "name": "Scenery" } ] })");
  content.Write("scenes/B.json", R"({ "objects": [] })");
  rb::RunOptions o;
  o.contentDir = content.root();
  rb::World w(o);
  w.LoadSceneNow("A");
  rb::Ref<rb::GameObject> keeper(w.FindObjectOfType<DontDestroyOnLoadInstance>()->gameObject());
  rb::Ref<rb::GameObject> scenery(w.Find("/Scenery"));
  // Without this check a lookup that found nothing would let the final EXPECT_FALSE pass. The
  // scenery is the counterpart to the keeper: its disappearance proves that scene A was really
  // unloaded.
  ASSERT_TRUE(scenery);
  w.LoadScene("B");
  w.Frame(1.0 / 60);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(scenery);
}

TEST(DisableAfterTime, WaitsInGameTimeSoSlowMotionStretchesIt) {
  rb::World w;
  rb::GameObject* o = w.CreateObject("toast");
  // Inactive first, so that OnEnable runs with waitTime already at 1 and with the slower time
  // scale in force.
  o->SetActive(false);
  o->AddComponent<DisableAfterTime>()->waitTime = 1.0f;
  w.time().SetTimeScale(0.5f);
  o->SetActive(true);
  // At half speed each 0.02 s frame adds 0.01 s of game time: 99 frames make 0.99 s, and the
  // hundredth reaches the full second.
  for (int i = 0; i < 99; ++i) w.Frame(0.02);
  EXPECT_TRUE(o->activeSelf());
  w.Frame(0.02);  // two real seconds
  EXPECT_FALSE(o->activeSelf());
}

}  // namespace
