// Reading scenes, templates and assets from content, and refusing broken files with a clear message.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/content_error.h"
#include "platform/core/world.h"
#include "test_behaviours.h"
#include "test_support.h"

using namespace rb;
using rb::test::Probe;

namespace {
std::string Fixtures() { return std::string(RAMBLAST_TEST_DATA) + "/platform/core/fixtures/content"; }

RunOptions WithContent(const std::string& dir) {
  RunOptions o;
  o.contentDir = dir;
  return o;
}
}  // namespace

TEST(Content, SceneFieldsOfEveryKindAreRead) {
  World w(WithContent(Fixtures()));
  w.LoadSceneNow("Arena");
  GameObject* level = w.Find("/Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->tag, "Respawn");
  EXPECT_NEAR(level->transform().eulerAngles().y, 90, 1e-3);
  auto* p = level->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "level");
  EXPECT_EQ(p->offset, glm::vec3(0, 1, 0));
  EXPECT_EQ(p->mode, rb::test::Mode::Run);
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p->route.size(), 2u);
  EXPECT_FLOAT_EQ(p->route[0].wait, 0.5f);
  EXPECT_EQ(p->route[1].point, glm::vec3(2, 0, 0));
  EXPECT_EQ(p->target.get(), w.Find("/Level/Gate"));
  EXPECT_FALSE(p->target->activeSelf());
  EXPECT_EQ(p->peer.get(), w.Find("/Other")->GetComponent<Probe>());
  ASSERT_EQ(p->targets.size(), 2u);
  ASSERT_TRUE(p->spawn);
  EXPECT_EQ(p->spawn->root().name, "Crate");
  ASSERT_TRUE(p->settings);
  EXPECT_FLOAT_EQ(p->settings->volume, 0.25f);
  EXPECT_EQ(p->settings, w.content().LoadAsset<rb::test::Settings>("Settings"));  // one shared asset
}

TEST(Content, EventBindingsCallOperationsByNameWithTheirArguments) {
  World w(WithContent(Fixtures()));
  w.LoadSceneNow("Arena");
  auto* p = w.Find("/Level")->GetComponent<Probe>();
  auto* other = w.Find("/Other")->GetComponent<Probe>();
  int fromCode = 0;
  p->onHit.AddListener([&] { ++fromCode; });
  p->onHit.Invoke(std::string("hello"));
  EXPECT_EQ(other->calls, 3);
  EXPECT_FLOAT_EQ(other->lastFloat, 4.0f);
  EXPECT_EQ(other->lastText, "hello");  // no "arg": the raised value is passed on
  EXPECT_EQ(other->lastObject, w.Find("/Level/Gate"));
  EXPECT_EQ(fromCode, 1);
}

TEST(Content, TemplateInstancesPointIntoThemselves) {
  World w(WithContent(Fixtures()));
  w.LoadSceneNow("Arena");
  auto tmpl = w.content().LoadTemplate("templates/crate.json");
  GameObject* a = w.Instantiate(*tmpl, {10, 0, 0}, Transform::QuatFromEuler({0, 90, 0}));
  GameObject* b = w.Instantiate(*tmpl, {20, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* pa = a->GetComponent<Probe>();
  EXPECT_EQ(pa->target.get(), a->FindChild("Lid"));
  EXPECT_EQ(pa->peer.get(), a->FindChild("Lid")->GetComponent<Probe>());
  EXPECT_NE(pa->target.get(), b->FindChild("Lid"));
  pa->onHit.Invoke();
  EXPECT_EQ(a->FindChild("Lid")->GetComponent<Probe>()->calls, 1);
  EXPECT_EQ(b->FindChild("Lid")->GetComponent<Probe>()->calls, 0);
  EXPECT_NEAR(a->FindChild("Lid")->transform().position().x, 10, 1e-4);
  EXPECT_EQ(a->tag, "Boss");
  // The template placed in the scene file is an instance too.
  EXPECT_EQ(w.Find("/Crate")->GetComponent<Probe>()->target.get(), w.Find("/Crate/Lid"));
}

TEST(Content, TemplateInstanceWakesBeforeInstantiateReturns) {
  World w(WithContent(Fixtures()));
  auto tmpl = w.content().LoadTemplate("templates/crate.json");
  GameObject* a = w.Instantiate(*tmpl);
  for (const auto& b : a->behaviours()) EXPECT_TRUE(b->awake());
  for (const auto& b : a->FindChild("Lid")->behaviours()) EXPECT_TRUE(b->awake());
  w.Frame(0.016);
  EXPECT_EQ(a->GetComponent<rb::test::Counter>()->updates, 1);
}

struct BadFile {
  const char* what;
  const char* file;     // path inside the content folder
  const char* text;
  const char* message;  // part of the error
};

class ContentErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(ContentErrors, AreRefusedNamingFileObjectAndField) {
  const BadFile& c = GetParam();
  auto dir = std::filesystem::temp_directory_path() / ("rb_content_" + std::to_string(::getpid()) + "_" + c.what);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "templates");
  std::filesystem::create_directories(dir / std::filesystem::path(c.file).parent_path());
  std::ofstream(dir / c.file) << c.text;
  World w(WithContent(dir.string()));
  auto errors = w.content().ValidateAll();
  ASSERT_EQ(errors.size(), 1u) << c.what;
  EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(std::filesystem::path(c.file).filename().string()), std::string::npos) << errors[0];
  if (std::string(c.file).rfind("scenes/", 0) == 0) {
    std::string name = std::filesystem::path(c.file).stem().string();
    EXPECT_THROW(w.LoadSceneNow(name), ContentError);
    EXPECT_EQ(w.activeSceneName(), "");
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentErrors,
    ::testing::Values(
        BadFile{"badjson", "scenes/A.json", "{ \"objects\": [ ", "bad JSON"},
        BadFile{"notscene", "scenes/A.json", "[1, 2]", "holds {\"objects\""},
        BadFile{"unknowntype", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Nope"}]}]})",
                "/X: unknown behaviour type 'Nope'"},
        BadFile{"unknownfield", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","cuont":1}]}]})",
                "/X: Probe: unknown field 'cuont'"},
        BadFile{"wrongtype", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","count":"7"}]}]})",
                "/X: Probe.count: expected a whole number, got a string"},
        BadFile{"badvector", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","offset":[1,2]}]}]})",
                "Probe.offset: expected an array of 3 numbers"},
        BadFile{"dangling", "scenes/A.json", R"({"objects":[{"name":"X","children":[{"name":"Y","behaviours":[{"type":"Probe","target":"/X/Z"}]}]}]})",
                "/X/Y: Probe.target: no object at path '/X/Z'"},
        BadFile{"wrongref", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","peer":"/X"}]},{"name":"Y","behaviours":[{"type":"Probe","peer":"/Z"}]}]})",
                "/Y: Probe.peer: no object at path '/Z'"},
        BadFile{"missingtemplate", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","spawn":"templates/none.json"}]}]})",
                "Probe.spawn: template 'templates/none.json' cannot be used"},
        BadFile{"escape", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","spawn":"../../etc/passwd"}]}]})",
                "not a path inside the content folder"},
        BadFile{"badbinding", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","onHit":[{"target":"/X","op":"Fly"}]}]}]})",
                "Probe.onHit: [0]: no behaviour on '/X' has the operation 'Fly'"},
        BadFile{"badarg", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","onHit":[{"target":"/X","op":"SetSpeed","arg":"fast"}]}]}]})",
                "[0]: arg: expected a number, got a string"},
        BadFile{"unknownkey", "scenes/A.json", R"({"objects":[{"name":"X","colour":1}]})", "/X: unknown key 'colour'"},
        BadFile{"noname", "scenes/A.json", R"({"objects":[{"tag":"Player"}]})", "needs a \"name\""},
        BadFile{"badrecord", "templates/t.json", R"({"name":"T","behaviours":[{"type":"Probe","route":[{"point":[0,0,0],"speed":1}]}]})",
                "/T: Probe.route: [0]: unknown field 'speed'"},
        BadFile{"selfref", "templates/t.json", R"({"name":"T","behaviours":[{"type":"Probe","spawn":"templates/t.json"}]})",
                "refers to itself"}),
    [](const auto& info) { return std::string(info.param.what); });
