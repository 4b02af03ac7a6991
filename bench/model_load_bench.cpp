// Loads a recommendation model file once and prints the load time and the
// process's peak resident memory, then times one item recommendation on the
// loaded model with Google Benchmark.
//   model_load_bench <model.json> [--load-only] [benchmark flags...]
// Lines for scripts: "load_seconds <s>", "peak_rss_bytes <n>", "file_bytes <n>"; on a
// failed load only "peak_rss_bytes <n>", with the error on standard error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/text.hpp"
#include "ml_recommender/loader.hpp"
#include "ml_recommender/recommend.hpp"

using namespace korvane;

namespace {

// Points at the model inside main's local result. It is set before the benchmarks run, and that
// local outlives them.
const MlRecommender* g_model = nullptr;

// VmHWM of /proc/self/status, in bytes (0 where unknown).
uint64_t peak_rss_bytes() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line)) {
    if (!line.starts_with("VmHWM:")) continue;
    std::string_view v(line);
    // Drops the six characters of "VmHWM:", leaving the padding, the number and its unit.
    v.remove_prefix(6);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    // Reads digits up to the first other character, so "2048 kB" gives 2048, returned as 2097152
    // bytes. A line without digits gives 0.
    uint64_t kb = 0;
    for (char c : v) {
      if (c < '0' || c > '9') break;
      kb = kb * 10 + static_cast<uint64_t>(c - '0');
    }
    return kb * 1024;
  }
  return 0;
}

void BM_RecommendItems(benchmark::State& st) {
  // The inputs are built before the loop, so their allocation isn't part of the time.
  const std::vector<std::string> enemies = {"Darius", "LeeSin", "Ahri", "Jinx", "Thresh"};
  const std::vector<int64_t> current = {3047, 6692};
  for (auto _ : st) {
    auto r = recommend_items(*g_model, 266, "TOP", enemies, current, 6);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_RecommendItems)->Unit(benchmark::kMicrosecond);

void BM_RecommendItemsPreGame(benchmark::State& st) {
  const std::vector<std::string> enemies = {"Darius", "LeeSin", "Ahri", "Jinx", "Thresh"};
  for (auto _ : st) {
    // An empty list of current items, unlike the benchmark above, which passes two.
    auto r = recommend_items(*g_model, 103, "MIDDLE", enemies, {}, 6);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_RecommendItemsPreGame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The model path has to come first; a flag in its place gets the usage text and status 2.
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s <model.json> [--load-only] [benchmark flags...]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  bool load_only = false;
  // Starts with the program name because benchmark::Initialize expects it in slot 0. --load-only
  // is kept out, as it belongs to this program and not to the library.
  std::vector<char*> rest{argv[0]};
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--load-only") == 0)
      load_only = true;
    else
      rest.push_back(argv[i]);
  }

  // The two clock readings enclose the load alone; reading the file size and printing stay
  // outside.
  auto t0 = std::chrono::steady_clock::now();
  auto model = load_recommendation_model(path);
  auto t1 = std::chrono::steady_clock::now();
  // The peak still goes to standard output on failure, so a script can measure how much memory a
  // rejected file cost.
  if (!model) {
    std::fprintf(stderr, "%s\n", model.error().message().c_str());
    std::printf("peak_rss_bytes %s\n", to_decimal(peak_rss_bytes()).c_str());
    return 1;
  }
  std::error_code ec;
  // With an error code the call doesn't throw; on failure the size is not usable, so 0 is printed
  // instead.
  auto size = std::filesystem::file_size(path, ec);
  double seconds = std::chrono::duration<double>(t1 - t0).count();
  // The peak is read before the sample call and the benchmarks, so their memory can't raise it.
  std::printf("load_seconds %s\npeak_rss_bytes %s\nfile_bytes %s\n", format_fixed(seconds, 4).c_str(),
              to_decimal(peak_rss_bytes()).c_str(), to_decimal(uint64_t{ec ? 0 : size}).c_str());
  std::printf("tables: %s global items, %s champions, %s matchups, %s champion-role sequences\n",
              to_decimal(uint64_t{model->global.size()}).c_str(),
              to_decimal(uint64_t{model->by_champion.size()}).c_str(),
              to_decimal(uint64_t{model->by_matchup.size()}).c_str(),
              to_decimal(uint64_t{model->item_sequences.size()}).c_str());
  // Empties the buffer so that these lines reach a pipe or file before the benchmarks start
  // writing.
  std::fflush(stdout);
  if (load_only) return 0;

  // Must be set before RunSpecifiedBenchmarks, since both benchmark bodies dereference it without
  // a check.
  g_model = &*model;
  // what the timed call answers
  auto sample = recommend_items(*model, 266, "TOP", {"Darius", "LeeSin", "Ahri", "Jinx", "Thresh"}, {3047, 6692}, 6);
  std::printf("266|TOP against five enemies: %s items, spells %s, runes %s\n",
              to_decimal(uint64_t{sample.recommendations.size()}).c_str(), sample.summonerSpells ? "yes" : "no",
              sample.runes ? "yes" : "no");
  int bargc = static_cast<int>(rest.size());
  benchmark::Initialize(&bargc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
