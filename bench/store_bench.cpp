// The store on the frame thread against writing each value to SQLite at once.
//
// The game writes in memory and commits the frame's changed keys in one transaction at its end. The
// baseline is the straightforward alternative, measured in the same run on the same machine: one
// autocommit transaction per write, with the same file format and settings (WAL, synchronous=NORMAL,
// a prepared statement). The summary after the table gives the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/player_prefs.h"
#include "platform/store/store_system.h"

using namespace rb;

namespace {

constexpr int kKeysPerFrame = 100;

std::string& BenchDir() {
  static std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "ramblast-store-bench-XXXXXX").string();
    if (!mkdtemp(d.data())) std::abort();
    return d;
  }();
  return dir;
}

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeysPerFrame; ++i) keys.push_back("UnlockLevelWRTEnv" + std::to_string(i));
  return keys;
}

std::unique_ptr<KeyValueStore> FreshStore(const std::string& name) {
  const std::string dir = BenchDir() + "/" + name;
  std::filesystem::remove_all(dir);
  auto store = KeyValueStore::Open(dir);
  for (const auto& k : Keys()) store->SetInt(k, 0);
  store->Commit();
  return store;
}

}  // namespace

// One write of an existing key on the frame thread (what a pickup or a counter does).
static void BM_FrameWrite(benchmark::State& state) {
  auto store = FreshStore("write");
  const auto keys = Keys();
  int32_t v = 0;
  size_t i = 0;
  for (auto _ : state) {
    store->SetInt(keys[i], ++v);
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWrite);

// The same write as game code makes it: through the static facade of the current world's store.
static void BM_FrameWriteThroughFacade(benchmark::State& state) {
  World world;
  StoreSystem::Install(world, BenchDir() + "/facade");
  int32_t v = 0;
  for (auto _ : state) PlayerPrefs::SetInt("bulletCount", ++v);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWriteThroughFacade);

// One read on the frame thread.
static void BM_FrameRead(benchmark::State& state) {
  auto store = FreshStore("read");
  const auto keys = Keys();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[i], 1));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameRead);

// A frame that changes 100 keys, and the end-of-frame commit of all of them in one transaction.
static void BM_FrameOf100WritesAndCommit(benchmark::State& state) {
  auto store = FreshStore("commit");
  const auto keys = Keys();
  int32_t v = 0;
  for (auto _ : state) {
    ++v;
    for (const auto& k : keys) store->SetInt(k, v);
    if (!store->Commit()) state.SkipWithError("commit failed");
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerFrame);
}
BENCHMARK(BM_FrameOf100WritesAndCommit);

// The baseline: every write is its own SQLite transaction.
static void BM_BaselineAutocommitWrite(benchmark::State& state) {
  const std::string path = BenchDir() + "/baseline.db";
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value INTEGER NOT NULL) "
               "STRICT, WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs (key, type, value) VALUES (?1, 'int', ?2) "
                     "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, &upsert, nullptr);
  const auto keys = Keys();
  int32_t v = 0;
  size_t i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(upsert, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, ++v);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(upsert);
    if (++i == keys.size()) i = 0;
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineAutocommitWrite);

namespace {

// Prints the table as usual and keeps each benchmark's time per item (nanoseconds) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerItem;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      double ns = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                  benchmark::GetTimeUnitMultiplier(r.time_unit);
      std::string name = r.benchmark_name();
      if (name == "BM_FrameOf100WritesAndCommit") ns /= kKeysPerFrame;
      nsPerItem[name] = ns;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(BenchDir());

  auto& t = reporter.nsPerItem;
  auto has = [&](const char* n) { return t.count(n) > 0; };
  if (!has("BM_BaselineAutocommitWrite")) return 0;
  const double base = t["BM_BaselineAutocommitWrite"];
  std::printf("\nbaseline, one autocommit transaction per write: %.0f ns per write\n", base);
  for (const char* n : {"BM_FrameWrite", "BM_FrameWriteThroughFacade", "BM_FrameRead"})
    if (has(n)) std::printf("%-30s %8.1f ns   %7.0fx faster than the baseline write\n", n, t[n], base / t[n]);
  if (has("BM_FrameOf100WritesAndCommit"))
    std::printf("%-30s %8.1f ns   %7.0fx faster per key (a frame of 100 writes and its commit)\n",
                "write + commit share", t["BM_FrameOf100WritesAndCommit"], base / t["BM_FrameOf100WritesAndCommit"]);
  return 0;
}
