// The audio player's sound list: named sounds with their clip, volume, shortest time between two plays
// and loop, read from the content's SoundList when the player starts, and the errors of a bad list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/audio/sound_list.h"
#include "platform/core/content_error.h"
#include "platform/core/world.h"

using namespace rb;
namespace fs = std::filesystem;

namespace {

// Plays sounds through an AudioSystem whose entries come either from SetSound in the test or from
// a JSON list passed through ApplySoundList. Player owns the world and the system in it, and moves
// time on in frames of a sixtieth of a second. ListFolder writes a content folder to disk for the
// tests that bring their own list; it is declared before the Player that reads it, so the files
// exist in time and are removed last.
struct Player {
  World world;
  AudioSystem* audio;
  explicit Player(const RunOptions& o = {}) : world(o) {
    audio = static_cast<AudioSystem*>(world.AddSystem(std::make_unique<AudioSystem>(world), 300));
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) world.Frame(1.0 / 60);
  }
};

// A content folder holding only a sound list.
struct ListFolder {
  fs::path root;
  explicit ListFolder(const std::string& list) {
    // The process id and the test's name keep test programs running side by side out of each
    // other's folders.
    root = fs::temp_directory_path() / ("rb_sounds_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "assets");
    // The unnamed stream is closed at the end of this statement, so the whole list is on disk
    // before a world opens it.
    std::ofstream(root / "assets" / "SoundList.json") << list;
  }
  ~ListFolder() { fs::remove_all(root); }
  RunOptions options() const {
    RunOptions o;
    o.contentDir = root.string();
    return o;
  }
};

TEST(SoundList, ALoopingSoundPlaysUntilItsVoiceIsStopped) {
  Player p;
  p.audio->SetSound({.name = "Siren", .loop = true, .clip = "Engine"});
  int v = p.audio->PlaySfx("Siren");
  ASSERT_GT(v, 0);
  // Three lengths of the clip and half a second more: a voice that did not loop would have ended
  // long before.
  p.Seconds(3 * p.audio->ClipLength("Engine") + 0.5);
  EXPECT_TRUE(p.audio->IsPlaying(v));
  p.audio->StopVoice(v);
  EXPECT_FALSE(p.audio->IsPlaying(v));
  int once = p.audio->PlaySfx("Engine");  // the clip by its own name does not loop
  p.Seconds(p.audio->ClipLength("Engine") + 0.1);
  EXPECT_FALSE(p.audio->IsPlaying(once));
}

TEST(SoundList, TheShortestTimeBetweenCallsBelongsToTheNameNotTheClip) {
  Player p;
  p.audio->SetSound({.name = "CoinBurst", .MinTimeBetweenCall = 0.5f, .clip = "Coins"});
  EXPECT_GT(p.audio->PlaySfx("CoinBurst"), 0);  // the first call plays at once, even at the start
  EXPECT_EQ(p.audio->PlaySfx("CoinBurst"), 0);
  EXPECT_GT(p.audio->PlaySfx("Coins"), 0);  // the clip's own name has no limit
  // 0.55 s is 33 frames, just past the 0.5 s limit that began with the first, accepted call.
  p.Seconds(0.55);
  EXPECT_GT(p.audio->PlaySfx("CoinBurst"), 0);
}

TEST(SoundList, TheSoundsVolumeMultipliesEachPlay) {
  Player p;
  p.audio->SetSound({.name = "Quiet", .volume = 0.25f, .clip = "Coins"});
  EXPECT_FLOAT_EQ(p.audio->EffectiveVolume(p.audio->PlaySfx("Quiet", 0.5f)), 0.125f);
  EXPECT_FLOAT_EQ(p.audio->EffectiveVolume(p.audio->PlaySfx("Coins", 0.5f)), 0.5f);
}

TEST(SoundList, ContentListIsReadWhenThePlayerStarts) {
  ListFolder folder(R"({ "type": "SoundList", "sounds": [
      { "name": "Coins", "volume": 0.5, "MinTimeBetweenCall": 1 },
      { "name": "Alarm", "clip": "Engine", "loop": true } ] })");
  Player p(folder.options());
  ApplySoundList(p.world.content(), *p.audio);
  ASSERT_NE(p.audio->FindSound("Alarm"), nullptr);
  EXPECT_TRUE(p.audio->FindSound("Alarm")->loop);
  EXPECT_EQ(p.audio->FindSound("Alarm")->clipName(), "Engine");
  // The Coins entry names no clip and still plays, so the clip falls back to the entry's own name,
  // while Alarm borrows Engine.
  int v = p.audio->PlaySfx("Coins");
  EXPECT_FLOAT_EQ(p.audio->EffectiveVolume(v), 0.5f);
  EXPECT_EQ(p.audio->PlaySfx("Coins"), 0);
}

TEST(SoundList, ABadListIsRefusedNamingTheFileAndTheSound) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "SoundList", "sounds": [{"name": "Boom", "clip": "NoSuchClip"}]})", "NoSuchClip"},
      {R"({"type": "SoundList", "sounds": [{"name": "Coins"}, {"name": "Coins"}]})", "listed twice"},
      {R"({"type": "SoundList", "sounds": [{"clip": "Coins"}]})", "needs a name"},
      {R"({"type": "SoundList", "sounds": [{"name": "Coins", "volume": 2}]})", "volume"},
      {R"({"type": "SoundList", "sounds": [{"name": "Coins", "MinTimeBetweenCall": -1}]})", "MinTimeBetweenCall"},
      {R"({"type": "SoundList", "sounds": [{"name": "Coins", "pitch": 2}]})", "pitch"},
  };
  // Each case gets a fresh folder and player. Both end with the round, so the next one can reuse
  // the folder name, which depends on the test and not on the case.
  for (auto [list, named] : cases) {
    ListFolder folder(list);
    Player p(folder.options());
    try {
      ApplySoundList(p.world.content(), *p.audio);
      // Unlike FAIL, this records the failure and goes on to the remaining cases.
      ADD_FAILURE() << list << " was accepted";
    } catch (const ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("SoundList.json"), std::string::npos) << what;
      EXPECT_NE(what.find(named), std::string::npos) << what;
    }
  }
}

TEST(SoundList, TheGamesOwnListLoadsAndKeepsACoinBurstToOneSound) {
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  // Reads the content in the source tree, so taking the time limit off Coins in that list would
  // let the second play through and fail this test.
  Player p(o);
  ASSERT_NO_THROW(ApplySoundList(p.world.content(), *p.audio));
  EXPECT_GT(p.audio->PlaySfx("Coins"), 0);
  EXPECT_EQ(p.audio->PlaySfx("Coins"), 0);  // a second coin in the same frame
}

TEST(SoundList, ContentWithoutAListLeavesThePlayerAsItIs) {
  RunOptions o;
  o.contentDir = (fs::temp_directory_path() / "rb_sounds_none").string();
  Player p(o);
  EXPECT_NO_THROW(ApplySoundList(p.world.content(), *p.audio));
  // No list means no entries: the built-in Coins clip does not count as a listed sound.
  EXPECT_EQ(p.audio->FindSound("Coins"), nullptr);
}

}  // namespace
