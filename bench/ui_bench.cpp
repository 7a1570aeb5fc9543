// The interface's share of a frame: a full game HUD (labels, gauges with fills, buttons, a slider, panels
// that are hidden) laid out and routed headless, and drawn with GL at 1280x720 on SDL's offscreen driver.
//
// Baselines measured in the same run: for layout and routing, a bare walk over the same objects that
// reads each one's rectangle and graphic (the least any layout must do); for drawing, a frame that only
// clears and finishes. The summary gives the ratios.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

using namespace rb;
using namespace rb::ui;

namespace {

// Builds one fixed scene for the layout and drawing benchmarks. The world owns both systems, so
// input and ui are borrowed pointers that are valid only while world lives. Build leaves objects
// at 65, of which 42 belong to the hidden pop-ups; the canvas itself is not counted.
struct Hud {
  std::unique_ptr<World> world;
  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
  int objects = 0;

  explicit Hud(bool headless) {
    RunOptions o;
    o.headless = headless;
    world = std::make_unique<World>(o);
    input = static_cast<InputSystem*>(world->AddSystem(std::make_unique<InputSystem>(*world, o), 10));
    ui = static_cast<UiSystem*>(world->AddSystem(std::make_unique<UiSystem>(*world, o), 200));
    // The benchmark's pointer sweep and the 1280x720 root rectangle both assume this size, so
    // change them together.
    input->SetScreenSize(1280, 720);
    Build();
  }

  // Gives both anchors the same point, so an object is placed by an offset from one point of its
  // parent and sized by sizeDelta alone. It also does the counting, so an object created without
  // it has to be counted by hand.
  GameObject* Rect(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    GameObject* g = world->CreateObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    ++objects;
    return g;
  }
  void Label(GameObject* parent, glm::vec2 anchor, glm::vec2 at, const std::string& text, int size = 28) {
    auto* t = Rect("Label", parent, anchor, at, {220, 48})->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
  }
  void Build() {
    GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* hud = Rect("Hud", canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    // Top bar: coins, kills, target, pause.
    GameObject* bar = Rect("Bar", hud, {0.5f, 1}, {0, -40}, {1280, 80});
    bar->AddComponent<Panel>();
    const char* names[] = {"COINS", "0", "KILLS", "0", "/ 3", "0"};
    // Offsets run from 90 to 1090 in steps of 200, which keeps the six labels within the 1280 wide
    // bar.
    for (int i = 0; i < 6; ++i) Label(bar, {0, 0.5f}, {90.0f + i * 200, 0}, names[i]);
    auto* pause = Rect("Pause", bar, {1, 0.5f}, {-60, 0}, {64, 56});
    pause->AddComponent<Image>();
    pause->AddComponent<Button>();
    // Driving controls, weapons and the nitro gauge.
    for (int i = 0; i < 4; ++i) {
      GameObject* b = Rect("Drive", hud, {0, 0}, {90.0f + i * 150, 90}, {120, 120});
      b->AddComponent<Image>()->color = {1, 1, 1, 0.5f};
      b->AddComponent<Button>();
    }
    for (int i = 0; i < 3; ++i) {
      // Anchored to the right edge, so the offsets are negative and grow leftwards: -90, -240,
      // -390.
      GameObject* b = Rect("Weapon", hud, {1, 0}, {-90.0f - i * 150, 90}, {120, 120});
      b->AddComponent<Image>();
      b->AddComponent<Button>();
      Label(b, {0.5f, 0}, {0, 20}, "25", 22);
    }
    GameObject* gauge = Rect("Nitro", hud, {1, 0}, {-90, 260}, {120, 120});
    Image* g = gauge->AddComponent<Image>();
    g->fillMethod = FillMethod::Radial360;
    g->fillOrigin = 2;
    g->SetFillAmount(0.6f);
    GameObject* health = Rect("Health", hud, {0.5f, 1}, {0, -110}, {400, 24});
    health->AddComponent<Image>();
    auto* slider = health->AddComponent<Slider>();
    // Created directly because it stretches over its parent instead of taking an anchor point and
    // a size; that is why objects is raised by hand below.
    GameObject* fill = world->CreateObject("Fill", health);
    fill->AddComponent<RectTransform>()->Stretch();
    fill->AddComponent<Image>()->fillMethod = FillMethod::Horizontal;
    slider->fillRect = fill;
    ++objects;
    // Pop-ups and the result panels, hidden as in play.
    for (int p = 0; p < 6; ++p) {
      GameObject* panel = Rect("Popup", hud, {0.5f, 0.5f}, {0, 0}, {700, 500});
      panel->AddComponent<Panel>();
      for (int i = 0; i < 6; ++i) Label(panel, {0.5f, 0.5f}, {0, 180.0f - i * 60}, "Reward 5000");
      // Hidden only after its labels exist. Each pop-up adds seven objects to the count, but the
      // baseline walk turns back at the panel and never reaches the labels.
      panel->SetActive(false);
    }
    Label(hud, {0.5f, 0.5f}, {0, 120}, "HEALTH Picked UP", 36);
  }
};

// Steps the two systems by hand instead of running a whole world frame, so that nothing else in
// the world enters the time. Input goes before the interface, so that routing works with the
// pointer position of this iteration.
void BM_HudLayoutAndRouting(benchmark::State& state) {
  Hud hud(true);
  float x = 0;
  for (auto _ : state) {
    hud.input->InjectMouseMove({x, 360});
    hud.input->BeginFrame();
    hud.ui->BeginFrame();
    // Moves the pointer so that routing does not see the same position twice in a row. x goes 0,
    // 7, 14 up to 1281, one past the width, and then starts again at 0.
    x = x > 1280 ? 0 : x + 7;
  }
  state.counters["objects"] = hud.objects;
}
BENCHMARK(BM_HudLayoutAndRouting);

// Visits the canvas and the 23 visible objects below it, 24 in all, since an inactive object ends
// its branch. The sum has no meaning; it only forces each rectangle and graphic to be looked up.
void BM_BaselineWalkObjects(benchmark::State& state) {
  Hud hud(true);
  GameObject* root = hud.world->Find("/Canvas");
  // A std::function because the lambda has to call itself by name; its call overhead is part of
  // the baseline.
  std::function<void(GameObject&, float&)> walk = [&](GameObject& o, float& sum) {
    if (!o.activeInHierarchy()) return;
    if (auto* rt = o.GetComponent<RectTransform>()) sum += rt->sizeDelta.x;
    if (o.GetComponent<Graphic>()) sum += 1;
    for (const auto& c : o.children()) walk(*c, sum);
  };
  for (auto _ : state) {
    float sum = 0;
    walk(*root, sum);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BaselineWalkObjects);

// Opens the window on the first call and shares it between the drawing benchmarks. The result can
// be null, so they test it before any GL call. Returning a reference lets main destroy the window.
std::unique_ptr<GameWindow>& Window() {
  static std::unique_ptr<GameWindow> w = [] {
    // Has to be set before SDL starts its video driver. A driver already chosen in the environment
    // is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    return GameWindow::Open(o);
  }();
  return w;
}

void BM_HudDraw1280x720(benchmark::State& state) {
  if (!Window()) {
    state.SkipWithError("no GL context");
    return;
  }
  Hud hud(false);
  hud.ui->Render();  // texts rasterised once, as in play
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    hud.ui->Render();
    // Waits until the GPU has finished, so the time covers the drawing and not just the queuing of
    // commands. The baseline does the same, which keeps the ratio fair.
    glFinish();
  }
  // Runs while the GL context still exists; the Hud is destroyed when the function returns, the
  // window only at the end of main.
  hud.ui->Shutdown();
}
BENCHMARK(BM_HudDraw1280x720)->Unit(benchmark::kMicrosecond);

void BM_BaselineClearFrame1280x720(benchmark::State& state) {
  if (!Window()) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_BaselineClearFrame1280x720)->Unit(benchmark::kMicrosecond);

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  // Prints the table first, then stores each time in nanoseconds whatever unit the benchmark
  // reports in: 250 us becomes 250 * 1e9 / 1e6 = 250000. A later run with the same name replaces
  // the earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      ns[r.benchmark_name()] = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                               benchmark::GetTimeUnitMultiplier(r.time_unit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.ns;
  // A filter on the command line can leave out either side of a ratio. Both are looked up with
  // count first, because operator[] would insert a zero for a missing name.
  if (t.count("BM_HudLayoutAndRouting") && t.count("BM_BaselineWalkObjects"))
    std::printf("\nlayout and routing of the HUD: %.1f us a frame, %.1fx a bare walk over its objects\n",
                t["BM_HudLayoutAndRouting"] / 1000, t["BM_HudLayoutAndRouting"] / t["BM_BaselineWalkObjects"]);
  if (t.count("BM_HudDraw1280x720") && t.count("BM_BaselineClearFrame1280x720"))
    std::printf("drawing the HUD at 1280x720: %.0f us a frame, %.1fx a frame that only clears\n",
                t["BM_HudDraw1280x720"] / 1000, t["BM_HudDraw1280x720"] / t["BM_BaselineClearFrame1280x720"]);
  // Destroys the window before main returns instead of during static destruction.
  Window().reset();
  return 0;
}
