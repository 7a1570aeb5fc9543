// The order in which the engine calls behaviours, and what hiding, disabling and destroying do.
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "test_support.h"

using namespace rb;
using rb::test::Recorder;
using rb::test::TakeJournal;

TEST(Lifecycle, CreatedActiveRunsAwakeAndOnEnableAtOnceStartBeforeFirstUpdate) {
  World w;
  TakeJournal();
  GameObject* o = w.CreateObject("a");
  o->AddComponent<Recorder>();
  EXPECT_EQ(TakeJournal(), "a.Awake a.OnEnable");
  w.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "a.Start a.FixedUpdate a.Update a.LateUpdate");
  w.Frame(0.02);
  EXPECT_EQ(TakeJournal(), "a.FixedUpdate a.Update a.LateUpdate");
}
