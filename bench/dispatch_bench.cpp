// The dispatcher's cost per call: an in-place command, a task command answered
// from memory, and 100 task commands in flight at once while another command
// waits on a held lock (as behind a stalled peer).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include <unistd.h>

#include "app/dispatcher.hpp"

using namespace korvane;

namespace {

struct Bench {
  std::filesystem::path dir;
  std::shared_ptr<AppState> state;
  std::unique_ptr<Core> core;

  Bench() {
    dir = std::filesystem::temp_directory_path() / ("korvane-dispatch-bench-" + std::to_string(::getpid()));
    auto db = open_item_db_at(dir / "data.db");
    if (!db) throw std::runtime_error(db.error().message());
    Settings s;
    s.data_dir = dir;
    state = std::make_shared<AppState>(s, std::move(*db), MlRecommender{}, ChampionTagMap{}, ChampionScalingMap{},
                                       nullptr, nullptr);
    core = make_core(state);
  }
  ~Bench() {
    core.reset();
    state.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Bench& bench() {
  static Bench b;
  return b;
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
  for (auto _ : st) b.core->dispatch("check_threat_recommender_available", "{}", r.fn()), ++n;
  r.wait(n);
}
BENCHMARK(BM_InPlaceCall);

void BM_TaskCall(benchmark::State& st) {
  auto& b = bench();
  Replies r;
  size_t n = 0;
  for (auto _ : st) {
    b.core->dispatch("get_threat_analysis", R"({"enemies": []})", r.fn());
    r.wait(++n);
  }
}
BENCHMARK(BM_TaskCall)->UseRealTime();

void BM_HundredInFlightBesideAHeldLock(benchmark::State& st) {
  auto& b = bench();
  for (auto _ : st) {
    Replies waiting, others;
    auto held = b.state->db.lock();
    b.core->dispatch("get_data_status", "{}", waiting.fn());
    for (int i = 0; i < 100; ++i) b.core->dispatch("get_threat_analysis", R"({"enemies": []})", others.fn());
    others.wait(100);
    st.PauseTiming();
    held.release();
    waiting.wait(1);
    st.ResumeTiming();
  }
}
BENCHMARK(BM_HundredInFlightBesideAHeldLock)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
