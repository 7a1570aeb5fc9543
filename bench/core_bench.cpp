// Engine core costs: the per-frame Update dispatch against a plain loop over the same behaviours, resuming
// a routine, and instantiating a 50-object template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/core/world.h"

using namespace rb;

namespace {
class Ticker : public Behaviour {
 public:
  int ticks = 0;
  float rate = 1;
  Ref<GameObject> buddy;
  void Update() override { ++ticks; }
};

class Sleeper : public Behaviour {
 public:
  long resumes = 0;
  Routine Loop() {
    for (;;) {
      ++resumes;
      co_await NextFrame();
    }
  }
};
}  // namespace

REGISTER_BEHAVIOUR(Ticker, Field("rate", &Ticker::rate), Field("buddy", &Ticker::buddy))
REGISTER_BEHAVIOUR(Sleeper)

// Everything the frame does for 10,000 behaviours with an Update and nothing else to do.
static void BM_FrameDispatch10k(benchmark::State& state) {
  World w;
  for (int i = 0; i < 10000; ++i) w.CreateObject("t")->AddComponent<Ticker>();
  w.Frame(0.001);
  for (auto _ : state) w.Frame(0.001);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameDispatch10k);

// The baseline: a plain loop calling Update on the same behaviours.
static void BM_PlainLoop10k(benchmark::State& state) {
  World w;
  std::vector<Ticker*> all;
  for (int i = 0; i < 10000; ++i) all.push_back(w.CreateObject("t")->AddComponent<Ticker>());
  for (auto _ : state) {
    for (Ticker* t : all) t->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainLoop10k);

// The same loop through the base class, as the engine must call it (a virtual call per behaviour).
static void BM_PlainVirtualLoop10k(benchmark::State& state) {
  World w;
  std::vector<Behaviour*> all;
  for (int i = 0; i < 10000; ++i) all.push_back(w.CreateObject("t")->AddComponent<Ticker>());
  benchmark::DoNotOptimize(all.data());
  for (auto _ : state) {
    for (Behaviour* b : all) b->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainVirtualLoop10k);

// A frame with nothing in it: what the frame costs before any behaviour runs.
static void BM_EmptyFrame(benchmark::State& state) {
  World w;
  for (auto _ : state) w.Frame(0.001);
}
BENCHMARK(BM_EmptyFrame);

// One frame resuming 1,000 routines that each wait a frame.
static void BM_RoutineResume1k(benchmark::State& state) {
  World w;
  for (int i = 0; i < 1000; ++i) {
    auto* s = w.CreateObject("s")->AddComponent<Sleeper>();
    s->StartRoutine(s->Loop());
  }
  for (auto _ : state) w.Frame(0.001);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume1k);

// A template of 50 objects (a root and 49 children, each with a behaviour that points at another object).
static void BM_Instantiate50(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "rb_bench_content";
  std::filesystem::create_directories(dir / "templates");
  {
    nlohmann::json root = {{"name", "Root"}, {"behaviours", {{{"type", "Ticker"}, {"buddy", "/Root/C0"}}}}};
    for (int i = 0; i < 49; ++i)
      root["children"].push_back({{"name", "C" + std::to_string(i)},
                                  {"position", {i, 0, 0}},
                                  {"behaviours", {{{"type", "Ticker"}, {"rate", 2.0}, {"buddy", "/Root"}}}}});
    std::ofstream(dir / "templates" / "fifty.json") << root.dump();
  }
  RunOptions o;
  o.contentDir = dir.string();
  World w(o);
  auto tmpl = w.content().LoadTemplate("templates/fifty.json");
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(w.Instantiate(*tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0)));
    if (made.size() == 64) {  // keep the scene small: clean up outside the timing
      state.PauseTiming();
      for (auto* m : made) w.DestroyImmediate(m);
      made.clear();
      w.Frame(0.001);
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Instantiate50)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
