// Reading scenes, templates and assets from content, and refusing broken files with a clear message.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/content_error.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "test_behaviours.h"
#include "test_support.h"

using namespace rb;
using rb::test::Probe;

namespace {
// Feeds content to a World and checks what comes out, using a fixture folder for sound files and
// folders written on the spot for faulty or very deep ones. The tests of faults run ValidateAll
// first, which returns its errors as text, and then LoadSceneNow, which must throw ContentError if
// the faulty file is a scene. Two tables drive them: BadFile holds one mistake per row and Nesting
// one depth per row. The registry tests at the end need no content and check how clashing type
// registrations are reported.
std::string Fixtures() { return std::string(RAMBLAST_TEST_DATA) + "/platform/core/fixtures/content"; }

RunOptions WithContent(const std::string& dir) {
  RunOptions o;
  o.contentDir = dir;
  return o;
}
}  // namespace

TEST(Content, SceneFieldsOfEveryKindAreRead) {
  World w(WithContent(Fixtures()));
  // The expected values below repeat the fixture scene Arena, so a change to that file has to be
  // matched here.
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
  // Paths in the scene become references to live objects and components. Gate is found although it
  // is inactive.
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
  // The value is wrapped in std::string so that the event raises that type and not a character
  // pointer. The bindings from the scene and the listener added in code answer the same call.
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
  // Two instances of one template are placed apart, so that a reference shared between them, or
  // left pointing into the template, would not match the instance's own Lid.
  GameObject* a = w.Instantiate(*tmpl, {10, 0, 0}, Transform::QuatFromEuler({0, 90, 0}));
  GameObject* b = w.Instantiate(*tmpl, {20, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* pa = a->GetComponent<Probe>();
  EXPECT_EQ(pa->target.get(), a->FindChild("Lid"));
  EXPECT_EQ(pa->peer.get(), a->FindChild("Lid")->GetComponent<Probe>());
  EXPECT_NE(pa->target.get(), b->FindChild("Lid"));
  // Event bindings have to follow the instance as its fields do: this instance's Lid counts the
  // call and the other's does not.
  pa->onHit.Invoke();
  EXPECT_EQ(a->FindChild("Lid")->GetComponent<Probe>()->calls, 1);
  EXPECT_EQ(b->FindChild("Lid")->GetComponent<Probe>()->calls, 0);
  // The Lid moves with its parent to x = 10; after the quarter turn none of its offset lies along
  // x.
  EXPECT_NEAR(a->FindChild("Lid")->transform().position().x, 10, 1e-4);
  EXPECT_EQ(a->tag, "Boss");
  // The template placed in the scene file is an instance too.
  EXPECT_EQ(w.Find("/Crate")->GetComponent<Probe>()->target.get(), w.Find("/Crate/Lid"));
}

TEST(Content, TemplateInstanceWakesBeforeInstantiateReturns) {
  World w(WithContent(Fixtures()));
  auto tmpl = w.content().LoadTemplate("templates/crate.json");
  GameObject* a = w.Instantiate(*tmpl);
  // No frame has run yet, so the waking must have been done inside Instantiate, for the child's
  // behaviours as well as the root's.
  for (const auto& b : a->behaviours()) EXPECT_TRUE(b->awake());
  for (const auto& b : a->FindChild("Lid")->behaviours()) EXPECT_TRUE(b->awake());
  w.Frame(0.016);
  EXPECT_EQ(a->GetComponent<rb::test::Counter>()->updates, 1);
}

// One faulty file and the error it must cause. The folder at the start of the path decides whether
// it is read as a scene, a template or an asset. The what field names both the temporary folder
// and the test, so it has to be unique in the table and made of letters, digits or underscores.
struct BadFile {
  const char* what;
  const char* file;     // path inside the content folder
  const char* text;
  // Matched as a substring, so a row states just the part it cares about: some begin at the
  // object's path, others at the field.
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
  // One mistake must give one error, without a trail of follow-on messages. Stopping here also
  // keeps errors[0] from being read out of an empty list.
  ASSERT_EQ(errors.size(), 1u) << c.what;
  EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(std::filesystem::path(c.file).filename().string()), std::string::npos) << errors[0];
  // With position 0, rfind matches only at the start, so this picks the rows under scenes.
  // Templates and assets cannot be loaded by scene name and end with the check.
  if (std::string(c.file).rfind("scenes/", 0) == 0) {
    std::string name = std::filesystem::path(c.file).stem().string();
    EXPECT_THROW(w.LoadSceneNow(name), ContentError);
    // No scene was active in this world before, and the failed load must not leave its name
    // behind.
    EXPECT_EQ(w.activeSceneName(), "");
  }
  std::filesystem::remove_all(dir);
}

// Several numbers are chosen so that a careless conversion would go unnoticed. 4294967299 is 2^32
// + 3 and would wrap to a count of 3, 4294967297 would become the valid mode 1, and 4294967296 the
// layer 0. 1e39 and 4e38 fit a double but exceed the largest float, about 3.4e38, while 1e400 and
// 2e308 exceed even a double, about 1.8e308. In wrongref the first object is correct, as /X does
// carry a Probe, and the error must name /Y.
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
                "refers to itself"},
        // Numbers beyond any number type, named where they are although the file could not be read whole.
        BadFile{"hugefield", "scenes/A.json", R"({"objects":[{"name":"X","children":[{"name":"Y","behaviours":[{"type":"Probe","speed":1e400}]}]}]})",
                "/X/Y: Probe.speed: the number 1e400 is out of range"},
        BadFile{"hugeposition", "templates/t.json", R"({"name":"T","position":[0,-1e400,0]})",
                "/T: position[1]: the number -1e400 is out of range"},
        BadFile{"hugeinrecord", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","route":[{"wait":2e308}]}]}]})",
                "/X: Probe.route[0].wait: the number 2e308 is out of range"},
        BadFile{"hugeasset", "assets/S.json", R"({"type":"Settings","volume":1e400})",
                "Settings.volume: the number 1e400 is out of range"},
        // Values the field's type cannot hold are refused, not cut down or turned into infinity.
        BadFile{"intwraps", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","count":4294967299}]}]})",
                "/X: Probe.count: the whole number 4294967299 does not fit: expected -2147483648 to 2147483647"},
        BadFile{"int64max", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","count":9223372036854775807}]}]})",
                "Probe.count: the whole number 9223372036854775807 does not fit"},
        BadFile{"intbelow", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","count":-2147483649}]}]})",
                "Probe.count: the whole number -2147483649 does not fit"},
        BadFile{"intinlist", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","numbers":[1,18446744073709551615]}]}]})",
                "Probe.numbers: [1]: the whole number 18446744073709551615 does not fit"},
        BadFile{"layer", "scenes/A.json", R"({"objects":[{"name":"X","layer":4294967296}]})",
                "/X: \"layer\": the whole number 4294967296 does not fit"},
        BadFile{"enumrange", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","mode":2}]}]})",
                "/X: Probe.mode: expected 0 to 1, got 2"},
        BadFile{"enumwraps", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","mode":4294967297}]}]})",
                "Probe.mode: expected 0 to 1, got 4294967297"},
        BadFile{"enumnegative", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","mode":-1}]}]})",
                "Probe.mode: expected 0 to 1, got -1"},
        BadFile{"floatinf", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","speed":1e39}]}]})",
                "/X: Probe.speed: the number 1e+39 is too large for this field"},
        BadFile{"vectorinf", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","offset":[0,-1e39,0]}]}]})",
                "Probe.offset: [1]: the number -1e+39 is too large"},
        BadFile{"positioninf", "scenes/A.json", R"({"objects":[{"name":"X","scale":[1,1,4e38]}]})",
                "/X: \"scale\": [2]: the number 4e+38 is too large"},
        BadFile{"assetinf", "assets/S.json", R"({"type":"Settings","volume":-1e39})",
                "Settings.volume: the number -1e+39 is too large"},
        BadFile{"arginf", "scenes/A.json", R"({"objects":[{"name":"X","behaviours":[{"type":"Probe","onHit":[{"target":"/X","op":"SetSpeed","arg":1e39}]}]}]})",
                "arg: the number 1e+39 is too large"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- nesting depth

namespace {
// A content folder of its own, removed at the end of the test.
struct ContentDir {
  std::filesystem::path dir;
  explicit ContentDir(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / ("rb_depth_" + std::to_string(::getpid()) + "_" + name)) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
  }
  ~ContentDir() { std::filesystem::remove_all(dir); }
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
};

// `levels` objects, each the only child of the one above; the deepest one may be a template's instance.
std::string Chain(int levels, const std::string& deepest = "") {
  // Two plain loops build the text, so the row with 20000 levels uses no recursion here. Two
  // levels give {"name":"N","children":[{"name":"N"}]}.
  std::string s;
  for (int i = 0; i < levels; ++i) {
    bool last = i == levels - 1;
    s += R"({"name":"N")";
    // The template key goes on the innermost object alone, so the template's root takes that
    // object's place and adds no level of its own.
    if (last && !deepest.empty()) s += R"(,"template":")" + deepest + "\"";
    if (!last) s += R"(,"children":[)";
  }
  // Closes from the inside out: the deepest object opened no children list and needs just a brace,
  // while each one above closes its list first.
  for (int i = 0; i < levels; ++i) s += i == 0 ? "}" : "]}";
  return s;
}
}  // namespace

struct Nesting {
  const char* what;
  int sceneLevels;
  int templateLevels;   // 0: no template; else the deepest object of the scene is an instance of one this deep
  const char* message;  // part of the error; empty when the scene loads
};

class NestingDepth : public ::testing::TestWithParam<Nesting> {};

TEST_P(NestingDepth, IsLimitedWithAClearErrorInsteadOfExhaustingTheStack) {
  const Nesting& c = GetParam();
  ContentDir content(c.what);
  std::string deepest;
  if (c.templateLevels > 0) {
    deepest = "templates/deep.json";
    content.Write(deepest, Chain(c.templateLevels));
  }
  content.Write("scenes/Deep.json", R"({"objects":[)" + Chain(c.sceneLevels, deepest) + "]}");
  World w(WithContent(content.dir.string()));
  auto errors = w.content().ValidateAll();
  if (std::string(c.message).empty()) {
    EXPECT_EQ(errors, std::vector<std::string>{});
    w.LoadSceneNow("Deep");
    std::string path;
    // The template's root is the scene's deepest object and is counted once: 50 scene levels and
    // 51 template levels make 50 + 50 = 100 names. Without a template, max keeps the sum from
    // falling one short.
    for (int i = 0; i < c.sceneLevels + std::max(0, c.templateLevels - 1); ++i) path += "/N";
    EXPECT_NE(w.Find(path), nullptr);
    return;
  }
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find(c.message), std::string::npos) << errors.back();
  // The search is case-sensitive, so the scene Deep.json has to be named; templates/deep.json in
  // the message does not satisfy it.
  EXPECT_NE(errors.back().find("Deep.json"), std::string::npos) << errors.back();
  EXPECT_THROW(w.LoadSceneNow("Deep"), ContentError);
}

// The object limit is 100, so 50 + 51 - 1 = 100 passes and 50 + 52 - 1 = 101 does not. JSON
// nesting has a separate limit of 256. Each object adds a level and, except for the last, so does
// its children list: 101 objects inside the scene's outer object and list nest 203 deep, so that
// row still meets the object limit, while the 20000 row meets the JSON one.
INSTANTIATE_TEST_SUITE_P(
    Table, NestingDepth,
    ::testing::Values(Nesting{"atlimit", ContentLibrary::kMaxObjectDepth, 0, ""},
                      Nesting{"onedeeper", ContentLibrary::kMaxObjectDepth + 1, 0, "objects nest deeper than 100 levels"},
                      Nesting{"hostile", 20000, 0, "nested deeper than 256 levels"},
                      Nesting{"templatefits", 50, 51, ""},
                      Nesting{"templatetoodeep", 50, 52,
                              "template 'templates/deep.json' placed here: objects nest deeper than 100 levels"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- the registry

TEST(Registry, TwoTypesUnderOneNameOrOneTypeUnderTwoAreProblemsNotAWinner) {
  struct A {};
  struct B {};
  // A registry of the test's own keeps the clashes made here out of the shared one that the next
  // test inspects.
  Registry r;
  auto add = [&](const char* name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    r.Add(std::move(info));
  };
  add("Twin", typeid(A));
  add("Other", typeid(B));
  EXPECT_TRUE(r.problems().empty());
  // Breaks both rules at once: the name already belongs to the first type, and the type is already
  // known as Other. Hence two problems, the one about the name first.
  add("Twin", typeid(B));
  ASSERT_EQ(r.problems().size(), 2u);
  EXPECT_NE(r.problems()[0].find("two types are registered as 'Twin'"), std::string::npos) << r.problems()[0];
  EXPECT_NE(r.problems()[1].find("is registered twice, as 'Other' and 'Twin'"), std::string::npos) << r.problems()[1];
  ASSERT_NE(r.Clash("Twin"), nullptr);
  EXPECT_EQ(*r.Clash("Twin"), r.problems()[0]);
  // Clash is asked by name. Other was used for one type, so it has none, even though that type was
  // registered a second time.
  EXPECT_EQ(r.Clash("Other"), nullptr);
}

TEST(Registry, TheEngineTestTypesRegisterWithoutProblems) {
  // Comparing with an empty list, instead of testing empty(), prints the messages when the check
  // fails.
  EXPECT_EQ(Registry::Get().problems(), std::vector<std::string>{});
}
