// Graphics quality levels: what each level means, and the level kept by the world.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/quality.h"

using namespace rb;

namespace {

TEST(Quality, WhatEachLevelSets) {
  struct Case {
    int level;
    const char* name;
    float renderScale;
    bool shadows;
    float particles;
  };
  const Case cases[] = {
      {-3, "Low", 0.5f, false, 0.35f},    // below the range: the lowest
      {0, "Low", 0.5f, false, 0.35f},
      {1, "Medium", 0.75f, false, 0.65f},
      {2, "High", 1.0f, true, 1.0f},
      {3, "Highest", 1.0f, true, 1.0f},
      {6, "Highest", 1.0f, true, 1.0f},   // what vehicle selection asks for
      {99, "Highest", 1.0f, true, 1.0f},
  };
  for (const Case& c : cases) {
    const QualityLevelSettings& s = SettingsForQualityLevel(c.level);
    EXPECT_EQ(s.name, c.name) << c.level;
    EXPECT_FLOAT_EQ(s.renderScale, c.renderScale) << c.level;
    EXPECT_EQ(s.shadows, c.shadows) << c.level;
    EXPECT_FLOAT_EQ(s.particleScale, c.particles) << c.level;
  }
  EXPECT_GT(SettingsForQualityLevel(6).shadowMapSize, SettingsForQualityLevel(2).shadowMapSize);
}

TEST(Quality, OnlyTheLowLevelTakesTheCheaperWaysToDraw) {
  for (int level : {-1, 0, 1, 2, 6}) {
    const QualityLevelSettings& s = SettingsForQualityLevel(level);
    const bool low = level <= 0;
    EXPECT_EQ(s.coarseMeshes, low) << level;
    EXPECT_EQ(s.minPixelRadius > 0, low) << level;
    EXPECT_LE(s.minPixelRadius, 2.0f) << level;  // what is left out is never more than a few pixels across
    EXPECT_EQ(s.blendMipmaps, !low) << level;
    EXPECT_EQ(s.groundLast, low) << level;
    EXPECT_EQ(s.sharpStretch, low) << level;  // the medium level's three-quarter size stays blended
  }
}

TEST(Quality, TheWorldKeepsTheLevelAsAskedStartingAtHigh) {
  World world;
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  QualitySettings::SetQualityLevel(6);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 6);
  EXPECT_EQ(GraphicsQuality::Of(world).settings().name, "Highest");
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(GraphicsQuality::Of(world).level(), 0);
  {
    World next;  // a new world starts afresh
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  }
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);  // and the first one is current again
}

TEST(Quality, InstalledWithTheRegisteredSystems) {
  World world;
  world.InstallRegisteredSystems();
  ASSERT_NE(world.GetSystem<GraphicsQuality>(), nullptr);
  GraphicsQuality::Of(world).SetLevel(1);
  EXPECT_EQ(world.GetSystem<GraphicsQuality>()->level(), 1);
}

}  // namespace
