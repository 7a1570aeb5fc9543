/*
 * Checks what rb::Services() gives the game: a quit request reaches the World, the identity
 * strings agree with AppIdentity, an offline run reports no network, and the clock can be pinned.
 * Each test builds its own World before it calls Services().
 */
#include "platform/services/app_services.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/world.h"
#include "platform/services/app_identity.h"
#include "platform/services/utc_clock.h"

namespace {

TEST(AppServices, QuitEndsTheRun) {
  rb::World world;
  EXPECT_FALSE(world.quitRequested());
  rb::Services().Quit();
  EXPECT_TRUE(world.quitRequested());
}

TEST(AppServices, IdentityComesFromTheBuild) {
  rb::World world;
  EXPECT_EQ(rb::Services().PackageIdentifier(), rb::AppIdentity::PackageIdentifier());
  EXPECT_FALSE(rb::Services().PackageIdentifier().empty());
  EXPECT_EQ(rb::Services().PackageIdentifier().find(' '), std::string::npos);
  EXPECT_FALSE(rb::Services().Version().empty());
}

TEST(AppServices, OfflineRunsAreNeverReachable) {
  rb::RunOptions options;
  options.offline = true;
  rb::World world(options);
  EXPECT_FALSE(rb::Services().IsNetworkReachable());
  // An unreachable answer alone could also come from a check still under way, so this rules that
  // out.
  EXPECT_FALSE(rb::Services().reachability().checking());
}

TEST(AppServices, TheClockCanBeFixed) {
  rb::World world;
  {
    rb::UtcClock::ScopedFixed at(1767225600);
    EXPECT_EQ(rb::UtcClock::UnixSeconds(), 1767225600);
    at.Advance(std::chrono::hours(24));
    // UtcNow must follow the same fixed clock: 1767225600 plus 24 hours is 1767312000.
    EXPECT_EQ(std::chrono::system_clock::to_time_t(rb::Services().UtcNow()), 1767225600 + 86400);
  }
  // Back on the system clock once the fixed one is gone.
  EXPECT_NEAR(static_cast<double>(rb::UtcClock::UnixSeconds()), static_cast<double>(std::time(nullptr)), 60.0);
}

}  // namespace
