// A person at the keyboard, the mouse or a gamepad on the game's own content: every control the README
// lists does what it says, through the same buttons a finger presses, and no panel traps the player.
#include <glm/geometric.hpp>

#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/ui_objects_container.h"
#include "level_test_support.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/car_controller.h"
#include "platform/weapons/damage.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// The shared fixture. Its helpers are public, Frames included, because the lambdas in the case
// tables drive it from outside the class. Input is only injected here; the frames run afterwards
// let the game act on it.
class PersonPlay : public LevelTest {
 public:
  using LevelTest::Frames;
  void Start(Choice c = {}) {
    NewGameWorld();
    StartLevel(c);
    ASSERT_NE(player(), nullptr);
  }
  rb::InputSystem& input() { return *rb::InputSystem::Of(world()); }
  // Looked up at each call and not kept, so it follows the vehicle of whichever scene is loaded.
  rb::GameObject* player() { return GameObjectsContainer::Instance()->playerGameObject.get(); }
  GameStateHandler& state() { return *GameStateHandler::Instance(); }
  glm::vec3 where() { return player()->transform().position(); }

  // The mouse on the centre of a shown UI object, as a person would put it there.
  glm::vec2 CentreOf(const std::string& path) {
    rb::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    auto* ui = rb::ui::UiSystem::Of(world());
    // Lays the interface out now, so the rectangle matches the present state even if a panel has
    // just changed.
    ui->Layout();
    auto r = o ? ui->ScreenRectOf(*o) : std::nullopt;
    EXPECT_TRUE(r.has_value()) << path << " is not laid out (hidden?)";
    // With no rectangle the test has already failed; the point returned lies outside the window,
    // so a click there hits no other control.
    return r ? r->centre() : glm::vec2(-1, -1);
  }
  void MouseDown(const std::string& path) {
    // The move comes before the press, so the press lands on the object and not where the pointer
    // was last.
    input().InjectMouseMove(CentreOf(path));
    input().InjectMouseButton(rb::MouseButton::Left, true);
  }
  void MouseUp() { input().InjectMouseButton(rb::MouseButton::Left, false); }
  // Unlike TapKey, this runs a frame between press and release, so the interface sees the button
  // held down before it is let go.
  void ClickWithMouse(const std::string& path) {
    MouseDown(path);
    Frames(1);
    MouseUp();
    Frames(1);
  }
  // Both edges are injected before the single frame, so a press shorter than a frame has to count.
  void TapKey(rb::Key k) {
    input().InjectKey(k, true);
    input().InjectKey(k, false);
    Frames(1);
  }
};

// ---------------------------------------------------------------- driving after the intro

struct DriveCase {
  const char* name;
  // One function does both halves, so a control's release always matches its press; the flag is
  // passed straight on as the key state.
  std::function<void(PersonPlay&, bool)> hold;  // presses (true) or lets go (false)
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of the
// bytes of the struct.
void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class DriveAfterIntro : public PersonPlay, public ::testing::WithParamInterface<DriveCase> {};

// Holds one control for 180 frames, three seconds, and measures how far the car got. The distance
// has no direction, so reversing with Down passes by the same check as driving forward.
TEST_P(DriveAfterIntro, TheCarMovesWhenTheGasIsPressedAfterTheIntro) {
  Start();
  ASSERT_TRUE(PastTheIntro());
  Frames(60);  // the intro is over, the car has stood still for a second
  const glm::vec3 before = where();
  GetParam().hold(*this, true);
  Frames(180);
  EXPECT_GT(glm::distance(where(), before), 4.0f) << GetParam().name;
  GetParam().hold(*this, false);
}

// Pushing the stick up is -1 on its Y axis, while the trigger is pressed at +1; both rest at 0.
// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Controls, DriveAfterIntro,
    ::testing::Values(
        DriveCase{"Up", [](PersonPlay& t, bool d) { t.input().InjectKey(rb::Key::Up, d); }},
        DriveCase{"W", [](PersonPlay& t, bool d) { t.input().InjectKey(rb::Key::W, d); }},
        DriveCase{"Down", [](PersonPlay& t, bool d) { t.input().InjectKey(rb::Key::Down, d); }},
        DriveCase{"Stick", [](PersonPlay& t, bool d) { t.input().InjectPadAxis(rb::PadAxis::LeftY, d ? -1.0f : 0.0f); }},
        DriveCase{"Trigger",
                  [](PersonPlay& t, bool d) { t.input().InjectPadAxis(rb::PadAxis::TriggerRight, d ? 1.0f : 0.0f); }},
        DriveCase{"GasButton",
                  [](PersonPlay& t, bool d) {
                    // The pointer stays on the button after this press, so the gas is held until
                    // MouseUp.
                    if (d) t.MouseDown("/Canvas/Vehicle Controls/Gas");
                    else t.MouseUp();
                  }}),
    [](const auto& i) { return std::string(i.param.name); });

// First steering without gas must turn the wheels, then gas alone must get the same car moving.
TEST_F(PersonPlay, SteeringAloneWakesAParkedCar) {
  Start();
  ASSERT_TRUE(PastTheIntro());
  Frames(60);
  auto* car = GameObjectsContainer::Instance()->Player_CarController_Component();
  input().InjectKey(rb::Key::Left, true);
  Frames(30);
  // Left is negative: after half a second of holding the key the wheels must be past five degrees
  // to that side.
  EXPECT_LT(car->steerAngle(), -5.0f);
  input().InjectKey(rb::Key::Left, false);
  input().InjectKey(rb::Key::Up, true);
  Frames(120);
  EXPECT_GT(car->speed(), 5.0f);
}

// ---------------------------------------------------------------- weapons

struct FireCase {
  const char* name;
  bool missile;
  // Called with true to press and false to let go, as for the driving cases; `missile` tells the
  // tests which stock to watch and which firing interval to expect.
  std::function<void(PersonPlay&, bool)> press;
};

void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }

class FireControls : public PersonPlay, public ::testing::WithParamInterface<FireCase> {};

// Shots are counted by the drop in the stored ammunition, so the tests need not look for
// projectiles in the world.
int Stored(bool missile) { return missile ? PlayerPrefsHandler::MissileCount() : PlayerPrefsHandler::BulletCount(); }

TEST_P(FireControls, ATapFiresOneShot) {
  Start();
  Frames(120);
  const int before = Stored(GetParam().missile);
  ASSERT_GT(before, 0);
  GetParam().press(*this, true);
  GetParam().press(*this, false);  // pressed and let go before any physics step
  // The first second gives the shot time to leave, so a lost tap shows up as an unchanged count.
  // The two seconds after it would reveal a control that stayed pressed: bullets at one every 0.1
  // s would be far below before - 1.
  Frames(60);
  EXPECT_EQ(Stored(GetParam().missile), before - 1) << GetParam().name;
  Frames(120);
  EXPECT_EQ(Stored(GetParam().missile), before - 1) << "a tap is one shot";
}

TEST_P(FireControls, HoldingFiresAtTheWeaponsIntervalAndStopsOnRelease) {
  Start();
  Frames(120);
  const int before = Stored(GetParam().missile);
  GetParam().press(*this, true);
  // 100 frames are about 1.67 s, room for missiles at 0, 0.6 and 1.2 s, so three at most. 30
  // frames are 0.5 s, room for bullets at 0, 0.1 and so on up to 0.5 s, so six at most. The lower
  // bound of two tells holding from a tap.
  Frames(GetParam().missile ? 100 : 30);  // missiles every 0.6 s, bullets every 0.1 s
  GetParam().press(*this, false);
  // Two frames let the release reach the weapon before the shots are counted; the second that
  // follows must add none.
  Frames(2);
  const int spent = before - Stored(GetParam().missile);
  EXPECT_GE(spent, 2) << GetParam().name;
  EXPECT_LE(spent, GetParam().missile ? 3 : 6);
  Frames(60);
  EXPECT_EQ(before - Stored(GetParam().missile), spent) << "firing stops when the control is let go";
}

// Both FireControls tests run for each of these controls, and the flag after the name must match
// the weapon the control fires.
INSTANTIATE_TEST_SUITE_P(
    Controls, FireControls,
    ::testing::Values(
        FireCase{"Space", false, [](PersonPlay& t, bool d) { t.input().InjectKey(rb::Key::Space, d); }},
        FireCase{"LeftCtrl", false, [](PersonPlay& t, bool d) { t.input().InjectKey(rb::Key::LeftCtrl, d); }},
        FireCase{"PadRightShoulder", false,
                 [](PersonPlay& t, bool d) { t.input().InjectPadButton(rb::PadButton::RightShoulder, d); }},
        FireCase{"BulletButton", false,
                 [](PersonPlay& t, bool d) {
                   if (d) t.MouseDown("/Canvas/Hud/Bullet Button");
                   else t.MouseUp();
                 }},
        FireCase{"M", true, [](PersonPlay& t, bool d) { t.input().InjectKey(rb::Key::M, d); }},
        FireCase{"PadY", true, [](PersonPlay& t, bool d) { t.input().InjectPadButton(rb::PadButton::Y, d); }},
        FireCase{"MissileButton", true,
                 [](PersonPlay& t, bool d) {
                   if (d) t.MouseDown("/Canvas/Hud/Missile Button");
                   else t.MouseUp();
                 }}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- nitro, handbrake, kit

TEST_F(PersonPlay, LeftShiftIsNitro) {
  Start();
  ASSERT_TRUE(PastTheIntro());
  Frames(60);
  auto* car = GameObjectsContainer::Instance()->Player_CarController_Component();
  // Gas and nitro are held together, so the car is driving while it boosts.
  input().InjectKey(rb::Key::Up, true);
  input().InjectKey(rb::Key::LeftShift, true);
  Frames(60);
  // This flag has to follow the key: set while Shift is held, cleared within two frames of letting
  // go.
  EXPECT_TRUE(state().isNosAvailable);
  EXPECT_TRUE(car->boosting());
  EXPECT_LT(car->nitroGauge, 100.0f);
  input().InjectKey(rb::Key::LeftShift, false);
  Frames(2);
  EXPECT_FALSE(state().isNosAvailable);
}

TEST_F(PersonPlay, HIsTheHandbrake) {
  Start();
  ASSERT_TRUE(PastTheIntro());
  Frames(60);
  auto* car = GameObjectsContainer::Instance()->Player_CarController_Component();
  input().InjectKey(rb::Key::H, true);
  Frames(2);
  // Read from the controls handed to the car, not from its motion, so the car can be standing
  // still for this test.
  EXPECT_TRUE(car->controls.handbrake);
  input().InjectKey(rb::Key::H, false);
  Frames(2);
  EXPECT_FALSE(car->controls.handbrake);
}

TEST_F(PersonPlay, RUsesAHealthKit) {
  Start();
  Frames(120);
  PlayerPrefsHandler::SetHealthCount(2);
  auto* damage = GameObjectsContainer::Instance()->Player_Damage_Component();
  // Half health leaves the kit something to restore. One press must turn two kits into one and
  // lift the hit points above this value.
  damage->HP = damage->maxHitPoints() / 2;
  TapKey(rb::Key::R);
  Frames(2);
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 1);
  EXPECT_GT(damage->HP, damage->maxHitPoints() / 2);
}

// ---------------------------------------------------------------- pause

struct PauseCase {
  const char* name;
  // A whole press and release, unlike the hold cases, since pausing is a toggle and the test calls
  // it twice.
  std::function<void(PersonPlay&)> press;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseControls : public PersonPlay, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseControls, PressingPauseTwiceResumes) {
  Start();
  Frames(120);
  GetParam().press(*this);
  Frames(2);
  EXPECT_TRUE(Shown("/Canvas/Pause Panel")) << GetParam().name;
  EXPECT_LT(world().time().timeScale(), 0.01f);
  // Sixty frames would add a full second at normal speed. At the pause's scale of 0.0001 they add
  // about 0.0001 s, well under the limit checked below.
  const double gameTime = world().time().time();
  Frames(60);
  EXPECT_LT(world().time().time() - gameTime, 0.01) << "game time stands still";
  // The same control has to be heard while game time hardly moves, so its handling cannot wait on
  // scaled time.
  GetParam().press(*this);
  Frames(2);
  EXPECT_FALSE(Shown("/Canvas/Pause Panel"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
  EXPECT_TRUE(Shown("/Canvas/Vehicle Controls"));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PauseControls,
    ::testing::Values(PauseCase{"Escape", [](PersonPlay& t) { t.TapKey(rb::Key::Escape); }},
                      PauseCase{"P", [](PersonPlay& t) { t.TapKey(rb::Key::P); }},
                      PauseCase{"PadStart",
                                [](PersonPlay& t) {
                                  t.input().InjectPadButton(rb::PadButton::Start, true);
                                  t.input().InjectPadButton(rb::PadButton::Start, false);
                                  // The lambda runs its own frame, as TapKey does for the keyboard
                                  // cases.
                                  t.Frames(1);
                                }}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(PersonPlay, ThePauseButtonAndItsResumeButtonWorkWithTheMouse) {
  Start();
  Frames(120);
  ClickWithMouse("/Canvas/Hud/Top Bar/Pause Button");
  EXPECT_TRUE(Shown("/Canvas/Pause Panel"));
  // This click arrives while the game is paused, so buttons must respond whatever the time scale
  // is.
  ClickWithMouse("/Canvas/Pause Panel/Resume Button");
  EXPECT_FALSE(Shown("/Canvas/Pause Panel"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

TEST_F(PersonPlay, FireKeysDoNothingWhilePaused) {
  Start();
  Frames(120);
  TapKey(rb::Key::P);
  // Counted after the pause has begun, so a shot fired earlier cannot blur the result.
  const int bullets = PlayerPrefsHandler::BulletCount();
  input().InjectKey(rb::Key::Space, true);
  // Half a second of holding would spend several bullets in play. The two frames after the release
  // would catch a shot that was only put off.
  Frames(30);
  input().InjectKey(rb::Key::Space, false);
  Frames(2);
  EXPECT_EQ(PlayerPrefsHandler::BulletCount(), bullets);
}

// ---------------------------------------------------------------- the recovery offer never traps

class RecoveryOffer : public PersonPlay {
 protected:
  // Opens the offer with the given number of stored kits. The kits are set before the panel
  // appears because they decide whether its kit button is shown: one kit shows it, none hides it.
  void Open(int kits) {
    Start();
    Frames(120);
    PlayerPrefsHandler::SetHealthCount(kits);
    auto* damage = GameObjectsContainer::Instance()->Player_Damage_Component();
    damage->HP = 5;
    // The danger message is sent by name to the controller's object, so the offer does not depend
    // on how the health came to be low.
    GameObjectsContainer::Instance()->gameController->gameObject()->SendMessage("IsNearToDieDangerHealthZone");
    Frames(2);
    ASSERT_TRUE(state().recoveryHealthPanelPopUpFlag);
    ASSERT_TRUE(Shown("/Canvas/Recover Health Panel"));
  }
};

TEST_F(RecoveryOffer, AKitUsedUnderTheOfferClosesIt) {
  Open(1);
  ASSERT_TRUE(Shown("/Canvas/Recover Health Panel/Use Kit Button")) << "a stored kit is offered";
  // The key must work although the offer has slowed the game to a hundredth of its speed.
  TapKey(rb::Key::R);
  Frames(2);
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 0);
  EXPECT_FALSE(Shown("/Canvas/Recover Health Panel"));
  EXPECT_FALSE(state().recoveryHealthPanelPopUpFlag);
  // Closing the panel is not enough: the slow-down that came with it has to end too.
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

TEST_F(RecoveryOffer, ADeathUnderTheOfferLeavesTheGameOverButtonsClickable) {
  // Announced before the run starts, because the death below logs this line as an error.
  rb::test::ExpectErrorLine("Level Fail Called");
  Open(0);
  EXPECT_FALSE(Shown("/Canvas/Recover Health Panel/Use Kit Button"));
  auto* damage = GameObjectsContainer::Instance()->Player_Damage_Component();
  damage->ApplyDamage(rb::DamageRecord{1000.0f, {}});  // inside the first 10 s: no second offer, a death
  // The fail flow runs in game time; give it real seconds.
  for (int i = 0; i < 60 * 20 && !Find("/Canvas/Game Over Arcade")->activeInHierarchy(); ++i) Frames(1);
  // The wait is bounded at 1200 frames, twenty seconds, so a fail flow that never ends fails here
  // and does not hang.
  ASSERT_TRUE(Shown("/Canvas/Game Over Arcade"));
  EXPECT_FALSE(Shown("/Canvas/Recover Health Panel"));
  Frames(60);
  auto* ui = rb::ui::UiSystem::Of(world());
  ui->Layout();
  for (const char* b : {"/Canvas/Game Over Arcade/Retry Button", "/Canvas/Game Over Arcade/Main Menu Button"}) {
    auto* button = Find(b)->GetComponent<rb::ui::Button>();
    // Asks the interface what a click at the button's centre would hit. Anything left lying over
    // the button would be returned in its place, or nothing at all.
    EXPECT_EQ(ui->SelectableAt(CentreOf(b)), button) << b << " is covered";
  }
  // The reference turns false once the object it points to is destroyed. The reloaded level has a
  // handler of its own, so this one vanishing shows that the failed run is really gone.
  rb::Ref<GameStateHandler> failedRun(&state());
  ClickWithMouse("/Canvas/Game Over Arcade/Retry Button");
  for (int i = 0; i < 60 * 10 && failedRun; ++i) Frames(1);
  EXPECT_FALSE(failedRun) << "retry reloads the level";
}

}  // namespace

// ---------------------------------------------------------------- stored choices the game cannot build

namespace {

// Each case spoils one stored value and leaves the others at 0, so the logged line can be tied to
// that value.
struct BadStore {
  const char* name;
  Choice choice;
  bool playable;  // falls back to something the player can play
  const char* errorLine;  // what the game logs about the bad value
};

void PrintTo(const BadStore& c, std::ostream* os) { *os << c.name; }

class BadStoredChoice : public PersonPlay, public ::testing::WithParamInterface<BadStore> {};

// Two outcomes are accepted: a level the player can drive in, with the bad value replaced, or a
// panel that explains itself and then returns to the menu.
TEST_P(BadStoredChoice, NeverLeavesThePlayerInAnEmptyWorld) {
  const BadStore& c = GetParam();
  rb::test::ExpectErrorLine(c.errorLine);
  NewGameWorld();
  // Loaded directly and not through Start, which insists on a player vehicle that the unplayable
  // cases do not have.
  StartLevel(c.choice);
  Frames(2);
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (c.playable) {
    ASSERT_NE(registry->playerGameObject.get(), nullptr) << c.name;
    EXPECT_FALSE(Shown("/Canvas/Cannot Play Panel"));
    // The bad value must be replaced in the store as well. For Vehicle99 the stored vehicle
    // becomes 0 while the level stays at its own 0; for Level50 it is the other way round.
    EXPECT_EQ(PlayerPrefsHandler::PlayerSelected(), c.choice.vehicle == 99 ? 0 : c.choice.vehicle);
    EXPECT_EQ(PlayerPrefsHandler::SelectedLevelWRTEnv(), c.choice.level == 50 ? 0 : c.choice.level);
    return;
  }
  ASSERT_TRUE(Shown("/Canvas/Cannot Play Panel")) << c.name;
  EXPECT_NE(Label("/Canvas/Cannot Play Panel/Reason"), "");
  EXPECT_FALSE(Shown("/Canvas/Hud"));
  // No input is given here: the panel has up to seven seconds, 420 frames, to leave by itself.
  for (int i = 0; i < 60 * 7 && world().activeSceneName() != "MainMenu"; ++i) Frames(1);
  EXPECT_EQ(world().activeSceneName(), "MainMenu") << "back to the menu by itself";
}

// The numbers in braces are mode, environment, level and vehicle, in that order. A bad mode or
// environment cannot be played; a bad level or vehicle falls back to 0.
INSTANTIATE_TEST_SUITE_P(Store, BadStoredChoice,
                         ::testing::Values(
                             BadStore{"Mode99", {99, 0, 0, 0}, false, "The saved game mode (99) does not exist."},
                             BadStore{"Environment7", {0, 7, 0, 0}, false, "The saved environment (7) does not exist."},
                             BadStore{"Level50", {0, 0, 50, 0}, true, "the saved level 50 of environment 0 does not exist"},
                             BadStore{"Vehicle99", {0, 0, 0, 99}, true, "no player vehicle 99; driving vehicle 0 instead"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PersonPlay, TheCannotPlayPanelsButtonGoesToTheMenuAtOnce) {
  rb::test::ExpectErrorLine("The saved game mode (99) does not exist.");
  NewGameWorld();
  StartLevel({99, 0, 0, 0});
  Frames(2);
  // The click and the five frames after it take about a tenth of a second, against the seven
  // seconds the test above allows for the automatic return.
  ClickWithMouse("/Canvas/Cannot Play Panel/Main Menu Button");
  Frames(5);
  EXPECT_EQ(world().activeSceneName(), "MainMenu");
  // Without this reset, the stored 99 would stop the next level started from the menu in the same
  // way.
  EXPECT_EQ(PlayerPrefsHandler::SelectedMode(), 0) << "the menu starts from a mode that exists";
}

}  // namespace

// ---------------------------------------------------------------- one owner of the time scale

namespace {

// Two holds on the time scale are nested: the offer sets 0.01, the pause on top of it 0.0001.
// Ending the pause must go back to 0.01 and not to 1; only declining the offer gives full speed
// back.
TEST_F(PersonPlay, ResumingFromAPauseUnderTheRecoveryOfferKeepsTheOffersSpeed) {
  Start();
  Frames(120);
  GameObjectsContainer::Instance()->gameController->gameObject()->SendMessage("IsNearToDieDangerHealthZone");
  Frames(2);
  ASSERT_TRUE(Shown("/Canvas/Recover Health Panel"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.01f);
  // From here on each P is a real key press with frames after it, so the toggle is tested under
  // both slow speeds.
  TapKey(rb::Key::P);
  Frames(2);
  ASSERT_TRUE(Shown("/Canvas/Pause Panel"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0001f);
  TapKey(rb::Key::P);
  Frames(2);
  EXPECT_FALSE(Shown("/Canvas/Pause Panel"));
  EXPECT_TRUE(Shown("/Canvas/Recover Health Panel"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.01f) << "the offer still holds the game";
  ClickWithMouse("/Canvas/Recover Health Panel/Decline Button");
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

TEST_F(PersonPlay, PausingAfterAWinAndResumingKeepsTheWinsSlowMotion) {
  Start();
  Frames(60);
  GameObjectsContainer::Instance()->gameController->LevelWin();
  // Up to 480 frames, eight seconds, for the win panel; the slow motion checked next is the value
  // that everything after it must preserve.
  for (int i = 0; i < 60 * 8 && !Shown("/Canvas/Win Panel"); ++i) Frames(1);
  ASSERT_FLOAT_EQ(world().time().timeScale(), 0.3f);
  auto* gc = GameObjectsContainer::Instance()->gameController.get();
  // Pause and resume are called directly with no frame between them, so the win's speed must be
  // back as soon as the second call returns.
  gc->PauseButtonPressed();
  gc->ResumeButtonPressed();
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.3f);
  gc->SetTimeScale(0.25f);  // a zone's event after the win changes nothing on screen
  gc->SetTimeScale(1.0f);
  // Neither the 0.25 nor the return to 1 may get through, since a zone's closing event would
  // otherwise end the win's slow motion.
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.3f);
}

}  // namespace
