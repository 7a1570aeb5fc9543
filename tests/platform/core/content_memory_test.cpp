// What content and scenes keep in memory: templates named by fields are read when first used, the start's
// check of every file reports errors in file order while reading templates first, and a scene switch frees
// the old scene before the new one wakes.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/content_error.h"
#include "platform/core/world.h"
#include "test_behaviours.h"

using namespace rb;
using rb::test::Lifespan;
using rb::test::Probe;

namespace {

// Loads small content folders written on the spot and checks when a file is read and when a
// scene's objects are freed. ContentDir makes the folder, the tests write or overwrite files in
// it, and a World built from its Options reads them. Rewriting a template between ValidateAll,
// LoadSceneNow and the first use shows which moment's text was taken. The scene switch test
// instead looks at the Lifespan count that a new object sees as it wakes.
struct ContentDir {
  std::filesystem::path dir;
  explicit ContentDir(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / ("rb_memory_" + std::to_string(::getpid()) + "_" + name)) {
    std::filesystem::remove_all(dir);
    for (const char* sub : {"scenes", "templates", "assets"}) std::filesystem::create_directories(dir / sub);
  }
  ~ContentDir() { std::filesystem::remove_all(dir); }
  // Replaces the file's old text and closes it before returning, which lets a test change a file
  // between two reads.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
  RunOptions Options() const {
    RunOptions o;
    o.contentDir = dir.string();
    return o;
  }
};

// Each test using this scene must write templates/crate.json itself, sound or broken as the case
// needs, because Probe.spawn names it.
constexpr const char* kSpawner =
    R"({"objects": [{"name": "Spawner", "behaviours": [{"type": "Probe", "spawn": "templates/crate.json"}]}]})";

}  // namespace

TEST(ContentMemory, AFieldNamingACheckedTemplateReadsItWhenFirstUsed) {
  ContentDir content("deferred");
  content.Write("templates/crate.json", R"({"name": "Crate"})");
  content.Write("scenes/Yard.json", kSpawner);
  World w(content.Options());
  // The check is what allows the late read: the template has passed, so loading the scene need not
  // read it. Without this line it would be read during the load, as in the next test.
  ASSERT_EQ(w.content().ValidateAll(), std::vector<std::string>{});
  // The file changes after the check and before the scene uses it: the scene sees the file as it is then.
  content.Write("templates/crate.json", R"({"name": "Box"})");
  w.LoadSceneNow("Yard");
  const TemplateRef& spawn = w.Find("/Spawner")->GetComponent<Probe>()->spawn;
  ASSERT_TRUE(spawn);
  // Crate here would mean that the text read during the check had been kept.
  EXPECT_EQ(spawn->root().name, "Box");
  EXPECT_EQ(spawn.get(), spawn.get());  // read once, then kept
  EXPECT_EQ(w.Instantiate(*spawn)->name, "Box");

  // Once forgotten, the next use reads the file again.
  content.Write("templates/crate.json", R"({"name": "Barrel"})");
  // The field is left untouched, yet its next use fetches the template anew.
  w.content().Forget("templates/crate.json");
  EXPECT_EQ(spawn->root().name, "Barrel");
}

TEST(ContentMemory, AFieldNamingATemplateNotYetCheckedReadsItAtOnceWithItsErrors) {
  ContentDir content("unchecked");
  content.Write("templates/crate.json", R"({"name": "Crate", "behaviours": [{"type": "NoSuchType"}]})");
  content.Write("scenes/Yard.json", kSpawner);
  World w(content.Options());
  // ValidateAll has not run, so the load itself must find the fault. The message carries both the
  // field that names the template and the reason the template is unusable.
  try {
    w.LoadSceneNow("Yard");
    FAIL() << "a scene naming a broken template loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Probe.spawn: template 'templates/crate.json' cannot be used"),
              std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("unknown behaviour type 'NoSuchType'"), std::string::npos) << e.what();
  }
}

TEST(ContentMemory, TheCheckOfEveryFileReportsErrorsInFileOrder) {
  ContentDir content("order");
  content.Write("assets/Broken.json", R"({"type": "NoSuchAsset"})");
  content.Write("scenes/Yard.json", kSpawner);  // names the broken template below
  content.Write("scenes/Zoo.json", R"({"objects": [{"name": "Keeper", "colour": 3}]})");
  content.Write("templates/crate.json", R"({"name": "Crate", "behaviours": [{"type": "NoSuchType"}]})");
  content.Write("templates/fine.json", R"({"name": "Fine", "children": [{"template": "templates/crate.json"}]})");
  World w(content.Options());
  std::vector<std::string> errors = w.content().ValidateAll();
  // One bad template accounts for three of the five: its own error and one each for the scene Yard
  // and the template fine, which name it. The size must match before the loop indexes expected.
  ASSERT_EQ(errors.size(), 5u);
  const char* expected[][2] = {{"Broken.json", "unknown asset type 'NoSuchAsset'"},
                               {"Yard.json", "Probe.spawn: template 'templates/crate.json' cannot be used"},
                               {"Zoo.json", "unknown key 'colour'"},
                               {"crate.json", "unknown behaviour type 'NoSuchType'"},
                               {"fine.json", "template 'templates/crate.json' cannot be used"}};
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_NE(errors[i].find(expected[i][0]), std::string::npos) << i << ": " << errors[i];
    EXPECT_NE(errors[i].find(expected[i][1]), std::string::npos) << i << ": " << errors[i];
  }
  // The same files give the same errors when checked again.
  EXPECT_EQ(w.content().ValidateAll(), errors);
}

TEST(ContentMemory, ATemplateBrokenSinceTheLastCheckIsReportedForItselfAndForTheFilesNamingIt) {
  ContentDir content("rechecked");
  content.Write("templates/crate.json", R"({"name": "Crate"})");
  content.Write("scenes/Yard.json", kSpawner);
  World w(content.Options());
  ASSERT_EQ(w.content().ValidateAll(), std::vector<std::string>{});
  content.Write("templates/crate.json", R"({"name": "Crate", "behaviours": [{"type": "NoSuchType"}]})");
  std::vector<std::string> errors = w.content().ValidateAll();
  // The template passed the first check, and that result must not be reused. Yard.json did not
  // change and is reported all the same, ahead of the template because scenes sort before
  // templates.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Yard.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Probe.spawn: template 'templates/crate.json' cannot be used"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("crate.json"), std::string::npos) << errors[1];
  EXPECT_THROW(w.LoadSceneNow("Yard"), ContentError);
}

TEST(ContentMemory, ASceneSwitchFreesTheOldSceneBeforeTheNewOneWakes) {
  ContentDir content("switch");
  const std::string scene = R"({"objects": [{"name": "Thing", "behaviours": [{"type": "Lifespan"}]}]})";
  content.Write("scenes/First.json", scene);
  content.Write("scenes/Second.json", scene);
  content.Write("scenes/Third.json", scene);
  World w(content.Options());
  w.LoadSceneNow("First");
  ASSERT_EQ(Lifespan::InMemory(), 1);

  w.LoadScene("Second");  // at the end of the frame
  w.Frame(0.016);
  ASSERT_EQ(w.activeSceneName(), "Second");
  // The count taken as the new object woke is 1, itself; an old scene still in memory would make
  // it 2.
  EXPECT_EQ(w.Find("/Thing")->GetComponent<Lifespan>()->inMemoryAtAwake, 1);

  auto load = w.LoadSceneAsync("Third");  // in the background, switched at the end of a frame
  // The background load may need several frames, so they run until the switch shows, five at most.
  // A load that does not finish then fails the check below instead of hanging the test.
  for (int i = 0; i < 5 && w.activeSceneName() != "Third"; ++i) w.Frame(0.016);
  ASSERT_EQ(w.activeSceneName(), "Third");
  EXPECT_EQ(w.Find("/Thing")->GetComponent<Lifespan>()->inMemoryAtAwake, 1);
}
