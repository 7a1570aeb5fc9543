// The audio player: names, lengths and volumes with and without a sound device, distance and pan, sound
// sources on objects, pause, and the sounds the game makes itself.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/core/world.h"

using namespace rb;

namespace {

// Steps a World in sixtieths of a second and asks the AudioSystem in it what is playing, how loud
// and from which side. Headless gives the system to the world, which owns it from then on, and
// keeps a plain pointer for the tests. Its Seconds turns a duration into whole frames, so sound
// time passes without waiting. The spatial table calls SpatialFor directly, the built-in sounds
// are examined as recordings, and the last test opens a device and compares the player with
// SDL_mixer's own state.
struct Headless {
  World world;
  AudioSystem* audio;
  Headless() { audio = static_cast<AudioSystem*>(world.AddSystem(std::make_unique<AudioSystem>(world), 300)); }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) world.Frame(1.0 / 60);
  }
};

struct Place {
  glm::vec3 source;
  float gain, pan;
};

class Spatialisation : public ::testing::TestWithParam<Place> {};

TEST_P(Spatialisation, AttenuatesWithDistanceAndPansToTheSide) {
  // Listener at the origin facing +z, right-hand side +x.
  Spatial s = SpatialFor({0, 0, 0}, {1, 0, 0}, GetParam().source, 5, 150);
  EXPECT_NEAR(s.gain, GetParam().gain, 1e-5);
  EXPECT_NEAR(s.pan, GetParam().pan, 1e-5);
}

// The gains follow 5 divided by the distance, capped at 1: 10 away gives 0.5, 20 gives 0.25, 50
// gives 0.1, and at the far limit of 150 it is 0. Pan is the sideways share of the direction, so
// (3, 0, 3) gives 3 / 4.243 = 0.7071. A position that is not a number must come out silent and
// centred.
INSTANTIATE_TEST_SUITE_P(Audio, Spatialisation,
                         ::testing::Values(Place{{0, 0, 0}, 1, 0}, Place{{0, 0, 4}, 1, 0}, Place{{10, 0, 0}, 0.5f, 1},
                                           Place{{-20, 0, 0}, 0.25f, -1}, Place{{0, 0, -50}, 0.1f, 0},
                                           Place{{3, 0, 3}, 1, 0.70710678f}, Place{{0, 0, 150}, 0, 0},
                                           Place{{NAN, 0, 0}, 0, 0}));

TEST(Audio, EffectsLastAsLongAsTheirClipWithoutADevice) {
  Headless h;
  EXPECT_FALSE(h.audio->deviceOpen());
  double len = h.audio->ClipLength("LevelWin");
  ASSERT_GT(len, 0.5);
  int v = h.audio->PlaySfx("LevelWin");
  EXPECT_GT(v, 0);
  EXPECT_TRUE(h.audio->IsPlaying(v));
  // Stops 0.1 s before the end and then goes 0.1 s past it, a margin wider than the half frame
  // that Seconds may round away.
  h.Seconds(len - 0.1);
  EXPECT_TRUE(h.audio->IsPlaying(v));
  h.Seconds(0.2);
  EXPECT_FALSE(h.audio->IsPlaying(v));
  EXPECT_EQ(h.audio->PlaySfx("NoSuchSound"), 0);
  EXPECT_FALSE(h.audio->ClipRecorded("LevelWin"));  // nothing audible is made without a device
}

TEST(Audio, SlowMotionDoesNotStretchSoundsButTheBackgroundPausesThem) {
  Headless h;
  double len = h.audio->ClipLength("ButtonClick");
  // At this scale the frames below add almost nothing to game time, so the click ends on time only
  // if the player counts unscaled time.
  h.world.time().SetTimeScale(0.0001f);
  int a = h.audio->PlaySfx("ButtonClick");
  h.Seconds(len + 0.05);
  EXPECT_FALSE(h.audio->IsPlaying(a));

  int b = h.audio->PlaySfx("ButtonClick");
  h.world.SetApplicationPaused(true);
  // Five seconds outlast the click, which EveryGameSoundIsMadeAndAudible holds under 3 s, so it is
  // the pause that keeps the voice alive.
  h.Seconds(5);
  EXPECT_TRUE(h.audio->IsPlaying(b));
  h.world.SetApplicationPaused(false);
  h.Seconds(len + 0.05);
  EXPECT_FALSE(h.audio->IsPlaying(b));
}

TEST(Audio, MusicLoopsUntilStoppedAndTheSameTuneIsNotRestarted) {
  Headless h;
  EXPECT_TRUE(h.audio->PlayMusic("Music"));
  h.Seconds(h.audio->ClipLength("Music") * 2);
  EXPECT_TRUE(h.audio->musicPlaying());
  EXPECT_TRUE(h.audio->PlayMusic("Music"));
  EXPECT_EQ(h.audio->currentMusic(), "Music");
  EXPECT_TRUE(h.audio->PlayMusic("GamePlay", false));
  EXPECT_EQ(h.audio->currentMusic(), "GamePlay");
  h.Seconds(h.audio->ClipLength("GamePlay") + 0.1);
  EXPECT_FALSE(h.audio->musicPlaying());
  EXPECT_FALSE(h.audio->PlayMusic("NoSuchTune"));
}

TEST(Audio, VolumesMultiplyAndStayWithinZeroToOne) {
  Headless h;
  int v = h.audio->PlaySfx("Coins", 0.5f);
  // The volumes change after the voice has started, so EffectiveVolume must use the current ones:
  // 0.25 * 0.8 * 0.5 = 0.1. Music leaves the effects volume out: 0.25 * 0.5 = 0.125.
  h.audio->SetMasterVolume(0.25f);
  h.audio->SetSfxVolume(0.8f);
  h.audio->SetMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(h.audio->EffectiveVolume(v), 0.25f * 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(h.audio->EffectiveMusicVolume(), 0.125f);
  // The order of the pairs matters: NAN must leave the volume as it was, and 0.6 is what the pair
  // before it set.
  for (auto [in, out] : std::vector<std::pair<float, float>>{{1.5f, 1}, {-3, 0}, {0.6f, 0.6f}, {NAN, 0.6f}}) {
    h.audio->SetMasterVolume(in);
    EXPECT_FLOAT_EQ(h.audio->masterVolume(), out) << in;
  }
}

TEST(Audio, ShortestTimeBetweenCallsDropsRepeats) {
  Headless h;
  h.audio->ConfigureClip("Coins", 1, 0.5f);
  EXPECT_GT(h.audio->PlaySfx("Coins"), 0);
  h.Seconds(0.25);
  EXPECT_EQ(h.audio->PlaySfx("Coins"), 0);
  // 18 frames after the first 15 make 0.55 s since the accepted play, past the 0.5 s limit, yet
  // only 0.3 s since the refused one: a dropped call does not start the wait again.
  h.Seconds(0.3);
  EXPECT_GT(h.audio->PlaySfx("Coins"), 0);
}

TEST(Audio, EffectAtAPositionIsHeardFromTheListener) {
  Headless h;
  GameObject* ears = h.world.CreateObject("Camera");
  ears->AddComponent<AudioListener>();
  h.world.Frame(1.0 / 60);
  int v = h.audio->PlaySfxAt("EnemyKilled", {-10, 0, 0});
  EXPECT_NEAR(h.audio->EffectiveVolume(v), 0.5f, 1e-5);
  EXPECT_NEAR(h.audio->EffectivePan(v), -1, 1e-5);
  // The listener turns round: the sound is now on its right.
  ears->transform().SetEulerAngles({0, 180, 0});
  // No new play is made, so the running voice has to be placed again from the listener's new
  // direction.
  h.world.Frame(1.0 / 60);
  EXPECT_NEAR(h.audio->EffectivePan(v), 1, 1e-4);
}

TEST(Audio, SpatialSourceFollowsItsObjectAndStopsWhenHidden) {
  Headless h;
  h.world.CreateObject("Camera")->AddComponent<AudioListener>();
  GameObject* car = h.world.CreateObject("Car");
  auto* src = car->AddComponent<AudioSource>();
  src->clip = "Engine";
  src->loop = true;
  src->spatial = true;
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  car->transform().SetPosition({0, 0, 20});
  h.Seconds(3);  // longer than the clip: it loops
  EXPECT_TRUE(src->isPlaying());
  // No frame runs between this and the checks, so hiding the object must stop the voice at once.
  car->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(h.audio->playingEffects(), 0);
}

TEST(Audio, BadRecordingsAreRefusedWithTheirName) {
  Headless h;
  try {
    h.audio->RegisterClip("Broken", std::vector<uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'Broken'"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(h.audio->HasClip("Broken"));
}

TEST(Audio, EveryGameSoundIsMadeAndAudible) {
  const char* names[] = {"ButtonClick", "Music", "GamePlay", "LevelWin", "LevelFail", "EnemyKilled",
                         "HealthPick", "BulletPick", "RocketPick", "Coins", "NOs", "Perfect", "GoodHit",
                         "BadHit", "VehicleSelectionSound"};
  for (const char* n : names) {
    auto it = std::find_if(audio::BuiltInSounds().begin(), audio::BuiltInSounds().end(),
                           [&](const audio::SynthSound& s) { return s.name == n; });
    ASSERT_NE(it, audio::BuiltInSounds().end()) << n;
    double len = 0;
    auto wav = it->Wav();
    ASSERT_TRUE(wav && audio::WavLength(*wav, len)) << n;
    EXPECT_EQ(len, it->seconds) << n;  // the length known before the recording is the recording's
    EXPECT_GT(len, 0.03) << n;
    EXPECT_LT(len, it->music ? 30.0 : 3.0) << n;
    int peak = 0;
    // Samples start after the 44 byte WAV header and are 16 bits, low byte first. The cast
    // restores the sign, so bytes 00 80 become -32768, and i + 1 keeps the pair inside the buffer.
    for (size_t i = 44; i + 1 < wav->size(); i += 2)
      peak = std::max(peak, std::abs(static_cast<int16_t>((*wav)[i] | ((*wav)[i + 1] << 8))));
    EXPECT_GT(peak, 8000) << n;
  }
}

// With a sound device (SDL's dummy driver here: the machine has no sound card) the mixer really plays.
TEST(AudioDevice, FallsBackToTheDummyDriverAndPlaysThroughTheMixer) {
  // Has to be set before the AudioSystem is built: a driver SDL does not know forces the fallback.
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  World world;
  RunOptions windowed;
  windowed.headless = false;
  {
    // This player is not added to the world, so the test itself calls ApplicationPaused and
    // Shutdown. The inner block ends it before SDL's state is read, while the world it was given
    // is still alive.
    AudioSystem audio(world, windowed);
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_EQ(audio.driver(), "dummy");
    audio.SetMasterVolume(0.5f);
    ASSERT_TRUE(audio.PlayMusic("Music"));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // Passing -1 only asks for the volume; half of SDL_mixer's maximum of 128 is 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_FALSE(audio.ClipRecorded("ButtonClick"));
    int v = audio.PlaySfx("ButtonClick");
    EXPECT_GT(v, 0);
    EXPECT_GE(Mix_Playing(-1), 1);
    EXPECT_TRUE(audio.ClipRecorded("ButtonClick"));  // recorded when first played
    EXPECT_TRUE(audio.ClipRecorded("Music"));
    audio.ApplicationPaused(true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.ApplicationPaused(false);
    audio.Shutdown();
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
