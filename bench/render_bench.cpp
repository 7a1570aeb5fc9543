// Frame time of the renderer at 1280x720 with SDL's offscreen driver (software GL on this machine): a
// scene of 100 vehicles made of primitives (about 2,000 parts) with the ground, sun, shadows, fog and
// smoke, at each quality level and with the cut-scene picture in picture, against the same scene with no
// vehicles as the baseline. Each frame is the whole engine frame plus glFinish and the buffer swap; cpu_ms is
// the process's CPU time per frame over all threads.
// Headless, the simulation of 100 smoke effects against the same world with no effects.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/quality.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

#include "offscreen_window.h"

using namespace rb;

namespace {

using bench::ProcessCpuSeconds;
using bench::TheWindow;

struct Scene {
  std::unique_ptr<World> world;
  RenderSystem* render = nullptr;
};

// The environment of the demo scene (ground, road, sun, fog, camera) and `vehicles` vehicles in a grid.
Scene Build(int vehicles, bool pip, bool headless = false) {
  Scene s;
  RunOptions o;
  o.headless = headless;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  s.world = std::make_unique<World>(o);
  World& w = *s.world;
  w.InstallRegisteredSystems();
  w.CreateObject("fog")->AddComponent<Fog>()->endDistance = 260;
  GameObject* sun = w.CreateObject("sun");
  sun->transform().SetEulerAngles({48, -35, 0});
  sun->AddComponent<DirectionalLight>();
  auto* ground = w.CreateObject("ground")->AddComponent<MeshRenderer>();
  ground->shape = PrimitiveShape::Plane;
  ground->size = {400, 0, 400};
  ground->material.texture = "textures/grass.png";
  ground->material.tiling = {60, 60};
  ground->castShadows = false;
  GameObject* camObj = w.CreateObject("camera");
  camObj->transform().SetPosition({0, 14, -28});
  camObj->transform().SetEulerAngles({22, 0, 0});
  camObj->AddComponent<Camera>();
  if (pip) {
    GameObject* p = w.CreateObject("shot camera");
    p->transform().SetPosition({20, 6, 30});
    p->transform().LookAt({0, 0, 20});
    auto* c = p->AddComponent<Camera>();
    c->SetRect(0.375f, 0.6f, 0.25f, 0.25f);
    c->depth = 1;
  }
  const char* kinds[] = {"templates/vehicle_bodies/sedan.json", "templates/vehicle_bodies/truck.json",
                         "templates/vehicle_bodies/buggy.json"};
  for (int i = 0; i < vehicles; ++i) {
    auto t = w.content().LoadTemplate(kinds[i % 3]);
    GameObject* v = w.Instantiate(*t, glm::vec3((i % 10 - 4.5f) * 6.0f, 0, (i / 10) * 8.0f),
                                  Transform::QuatFromEuler({0, static_cast<float>(i * 23 % 360), 0}));
    if (i % 10 == 0) {  // one in ten burns
      GameObject* smoke = w.CreateObject("smoke", v);
      smoke->transform().SetLocalPosition({0, 2, 0});
      ParticlePreset("smoke", smoke->AddComponent<ParticleEffect>()->effect);
    }
  }
  if (!headless) {
    s.render = w.GetSystem<RenderSystem>();
    s.render->AttachWindow(*TheWindow());
  }
  return s;
}

void FrameLoop(benchmark::State& state, int vehicles, bool pip, int quality) {
  if (!TheWindow()) {
    state.SkipWithError("no GL context");
    return;
  }
  Scene s = Build(vehicles, pip);
  GraphicsQuality::Of(*s.world).SetLevel(quality);
  auto frame = [&] {
    s.world->Frame(1.0 / 60);
    glFinish();
    TheWindow()->SwapBuffers();
  };
  // Smoke in the air, meshes uploaded, and every warm-up frame finished: the first timed frame does not
  // inherit the GL work the warm-up left queued.
  for (int i = 0; i < 30; ++i) frame();
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) frame();
  state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
  const RenderStats& st = s.render->lastFrame();
  state.counters["drawCalls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
  state.counters["shadowCasters"] = st.shadowCasters;
  state.counters["particles"] = st.particles;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  s.world.reset();
}

// Baseline: the same ground, sun, fog and camera with no vehicles.
void BM_FrameBaselineNoVehicles(benchmark::State& state) { FrameLoop(state, 0, false, 2); }
void BM_Frame100Vehicles(benchmark::State& state) { FrameLoop(state, 100, false, static_cast<int>(state.range(0))); }
void BM_Frame100VehiclesWithPictureInPicture(benchmark::State& state) { FrameLoop(state, 100, true, 2); }

// Headless: the particle simulation of 10 smoke effects among 100 vehicles against the same world
// without them (the engine frame alone).
void Headless(benchmark::State& state, bool particles) {
  Scene s = Build(100, false, true);
  if (!particles)
    for (ParticleEffect* e : s.world->FindObjectsOfType<ParticleEffect>()) e->gameObject()->SetActive(false);
  for (auto _ : state) s.world->Frame(1.0 / 60);
}
void BM_HeadlessFrameBaselineNoParticles(benchmark::State& state) { Headless(state, false); }
void BM_HeadlessFrameWithSmoke(benchmark::State& state) { Headless(state, true); }

}  // namespace

BENCHMARK(BM_FrameBaselineNoVehicles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame100Vehicles)->Arg(0)->Arg(1)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame100VehiclesWithPictureInPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessFrameBaselineNoParticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessFrameWithSmoke)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
