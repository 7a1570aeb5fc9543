// The level as a player sees it: the "GamePlay" scene of the game's content (the first arcade level, its
// enemies coming, the heads-up display over it) drawn at 1280x720 with SDL's offscreen driver (software GL
// on this machine), at each quality level, against a frame that only clears and draws the heads-up display
// (every camera switched off) at the same size. Each run builds the level afresh with the same seed and
// plays the same frames before timing, so every quality draws the same view.
//
// Software GL rasterises on threads of its own, so the main thread's time misses most of the work: the
// cpu_ms counter is the whole process's CPU time (every thread, user and system) per frame, which is the
// figure to compare; the time column is the wall time per frame with glFinish and the buffer swap.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/quality.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

#include "offscreen_window.h"

using namespace rb;

namespace {

using bench::ProcessCpuSeconds;
using bench::TheWindow;

void Present(World& world) {
  world.Frame(1.0 / 60);
  glFinish();
  TheWindow()->SwapBuffers();
}

// quality < 0: the heads-up display alone.
void LevelFrames(benchmark::State& state, int quality) {
  static const bool quiet = (log::Configure("error"), true);
  (void)quiet;
  if (!TheWindow()) {
    state.SkipWithError("no GL context");
    return;
  }
  RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  o.seed = 5;
  o.headless = false;
  auto world = std::make_unique<World>(o);
  world->InstallRegisteredSystems();
  world->LoadSceneNow("GamePlay");
  RenderSystem* render = world->GetSystem<RenderSystem>();
  if (!render || !render->AttachWindow(*TheWindow())) {
    state.SkipWithError("no renderer");
    return;
  }
  GraphicsQuality::Of(*world).SetLevel(quality < 0 ? 0 : quality);
  // Past the intro shots, enemies on the way; every frame finished, so the timing starts from an idle GPU.
  for (int i = 0; i < 420; ++i) Present(*world);
  if (quality < 0)
    for (Camera* c : Camera::DrawOrder(*world)) c->SetEnabled(false);
  for (int i = 0; i < 5; ++i) Present(*world);
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) Present(*world);
  const double cpu = ProcessCpuSeconds() - cpuBefore;
  const RenderStats& st = render->lastFrame();
  state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  state.counters["drawCalls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
  state.counters["sceneWidth"] = st.sceneWidth;
  state.counters["particles"] = st.particles;
  world.reset();
}

void BM_LevelFrame(benchmark::State& state) { LevelFrames(state, static_cast<int>(state.range(0))); }
void BM_HudOnlyFrame(benchmark::State& state) { LevelFrames(state, -1); }

}  // namespace

BENCHMARK(BM_HudOnlyFrame)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(6)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
