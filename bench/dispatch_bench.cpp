// The dispatcher's cost per call: an in-place command, a task command answered
// from memory, and 100 task commands in flight at once while an item sync holds
// the catalogue's lock across a stalled static-data peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/dispatcher.hpp"
#include "common/json_reader.hpp"
#include "support/fake_https.hpp"

using namespace korvane;

namespace {

struct Bench {
  std::filesystem::path dir;
  std::shared_ptr<AppState> state;
  std::unique_ptr<Core> core;

  korvane::test::SilentPeer stalled;  // accepts and never answers

  Bench() {
    dir = std::filesystem::temp_directory_path() / ("korvane-dispatch-bench-" + std::to_string(::getpid()));
    auto db = open_item_db_at(dir / "data.db");
    if (!db) throw std::runtime_error(db.error().message());
    Settings s;
    s.data_dir = dir;
    s.static_data_base = stalled.base_url();
    s.public_root_pem = korvane::test::test_pki().root_pem;
    s.static_data_timeout_s = 60;
    s.live_port = 1;
    state = std::make_shared<AppState>(s, std::move(*db), MlRecommender{}, ChampionTagMap{}, ChampionScalingMap{},
                                       nullptr, nullptr);
    core = make_core(state);
  }
};

// Never destroyed: the stalled sync would hold the exit until its time limit.
Bench& bench() {
  static Bench* b = [] {
    auto* made = new Bench;
    static std::filesystem::path dir = made->dir;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return made;
  }();
  return *b;
}

// The arguments of the task command.
const JsonValue& no_enemies() {
  static const JsonValue args = *parse_json(R"({"enemies": []})");
  return args;
}

// Counts replies; wait() returns once `n` have arrived.
struct Replies {
  std::mutex m;
  std::condition_variable cv;
  size_t count = 0;
  ReplyFn fn() {
    return [this](CommandReply) {
      std::lock_guard l(m);
      ++count;
      cv.notify_all();
    };
  }
  void wait(size_t n) {
    std::unique_lock l(m);
    cv.wait(l, [&] { return count >= n; });
  }
};

void BM_InPlaceCall(benchmark::State& st) {
  auto& b = bench();
  Replies r;
  size_t n = 0;
  for (auto _ : st) b.core->dispatch("check_threat_recommender_available", JsonValue(), r.fn()), ++n;
  r.wait(n);
}
BENCHMARK(BM_InPlaceCall);

void BM_TaskCall(benchmark::State& st) {
  auto& b = bench();
  Replies r;
  size_t n = 0;
  for (auto _ : st) {
    b.core->dispatch("get_threat_analysis", no_enemies(), r.fn());
    r.wait(++n);
  }
}
BENCHMARK(BM_TaskCall)->UseRealTime();

void BM_HundredInFlightBesideAStalledSync(benchmark::State& st) {
  auto& b = bench();
  static Replies sync;
  static bool started = false;
  if (!started) {
    started = true;
    b.core->dispatch("sync_items", JsonValue(), sync.fn());  // holds db until the peer's time limit
    while (b.state->db.mutex().queued() == 0) std::this_thread::yield();
  }
  for (auto _ : st) {
    Replies others;
    for (int i = 0; i < 100; ++i) b.core->dispatch("get_threat_analysis", no_enemies(), others.fn());
    others.wait(100);
  }
  st.counters["sync_still_waiting"] = b.state->db.mutex().queued() > 0 ? 1 : 0;
}
BENCHMARK(BM_HundredInFlightBesideAStalledSync)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
