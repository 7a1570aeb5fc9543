/*
 * Builds the world that the menu tests run in and gives them short ways to fill and step it. The
 * constructor installs the store, adds the audio system and then loads "Start", so both systems
 * exist before any scene object does.
 */
#pragma once
// A world with a fresh store, a silent audio player and a "GamePlay" scene to load, and helpers that
// build the menu's objects in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "platform/store/player_prefs.h"
#include "platform/store/store_system.h"
#include "platform/ui/selectable.h"

namespace ramblast::test {

class MenuTest : public ::testing::Test {
 protected:
  explicit MenuTest(const std::string& dataDir = "") {
    rb::RunOptions o;
    o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/frontend/fixtures/content";
    world = std::make_unique<rb::World>(o);
    rb::StoreSystem::Install(*world, dataDir);
    audio = static_cast<rb::AudioSystem*>(world->AddSystem(std::make_unique<rb::AudioSystem>(*world, o), 300));
    world->LoadSceneNow("Start");
  }
  void Frame() { world->Frame(1.0 / 60.0); }
  // Components are added after this returns. Pass false for active when their fields must be set
  // before the object is first activated.
  rb::GameObject* Object(const std::string& name, rb::GameObject* parent = nullptr, bool active = true) {
    rb::GameObject* o = world->CreateObject(name, parent);
    o->SetActive(active);
    return o;
  }
  rb::ui::Button* ButtonObject(const std::string& name, rb::GameObject* parent = nullptr) {
    return Object(name, parent)->AddComponent<rb::ui::Button>();
  }
  static void SetInt(const std::string& key, int v) { rb::PlayerPrefs::SetInt(key, v); }
  static int GetInt(const std::string& key, int fallback = 0) { return rb::PlayerPrefs::GetInt(key, fallback); }

  std::unique_ptr<rb::World> world;
  // Borrowed: the world takes ownership in AddSystem, so this is valid only as long as world is.
  rb::AudioSystem* audio = nullptr;
};

}  // namespace ramblast::test
