#pragma once
// A world with a fresh store of its own, for the game's stored records.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/player_prefs.h"
#include "platform/store/store_system.h"

namespace ramblast::test {

struct PrefsTest : ::testing::Test {
  rb::World world;
  rb::KeyValueStore& store = rb::StoreSystem::Install(world, "")->store();
};

}  // namespace ramblast::test
