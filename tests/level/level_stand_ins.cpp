// The level's unit tests run without the enemies' folder: these stand in for its behaviours, so content
// of the level's fixtures can name them. (The game-content tests link the real ones instead.)
#include "level_test_support.h"
#include "platform/core/registry.h"

using ramblast::test::TestAIGroup;
using ramblast::test::TestDeathMarker;
using ramblast::test::TestSupplies;

REGISTER_BEHAVIOUR(TestAIGroup)
REGISTER_BEHAVIOUR(TestDeathMarker)
REGISTER_BEHAVIOUR(TestSupplies)
