// The level's unit tests run without the enemies' folder: these stand in for its behaviours under the
// names the level looks for. (The game-content tests link the real ones instead.)
#include "level_test_support.h"
#include "platform/core/registry.h"

using ramblast::test::TestAIGroup;
using ramblast::test::TestDeathMarker;

REGISTER_BEHAVIOUR_AS(TestAIGroup, "AIGroup")
REGISTER_BEHAVIOUR_AS(TestDeathMarker, "TestDeathMarker", Op("RaiseOnDead", &TestDeathMarker::RaiseOnDead))
