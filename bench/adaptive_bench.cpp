// Times one adaptive recommendation (36 model runs) on a small MLP test model.
// Model: the first non-flag argument, else $KORVANE_ADAPTIVE_BENCH_MODEL, else
// the build's native/test_models/mlp.onnx beside this program's folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/adaptive_commands.hpp"
#include "ml_adaptive/adaptive_predict.hpp"

using namespace korvane;

namespace {

std::shared_ptr<PoisonLocked<AdaptiveModel>> g_model;
// Holds its own share of g_model, so the benchmarks that lock g_model directly and the command
// that goes through the state work on the same model and the same lock.
std::unique_ptr<AppState> g_state;  // g_model over an in-memory catalogue

LiveGameState bench_state() {
  LiveGameState s;
  s.gameTime = 1260;
  s.myChampionId = 103;
  s.myPosition = "MIDDLE";
  s.myItems = {3020, 6655, 2003};
  s.myGold = 4200;
  s.myKda = {6, 3, 8};
  s.myCs = 170;
  const int32_t ids[] = {5, 1, 22, 91, 3};
  const char* positions[] = {"TOP", "JUNGLE", "BOTTOM", "MIDDLE", "UTILITY"};
  for (int i = 0; i < 5; ++i) {
    EnemyState e;
    e.championId = ids[i];
    e.championName = "Enemy";
    // Gold rises by 900 per enemy, from 6000 for the first to 9600 for the fifth, so the five rows
    // differ in more than champion and position.
    e.estimatedGold = 6000 + 900 * i;
    e.position = positions[i];
    s.enemies.push_back(e);
  }
  return s;
}

void BM_AdaptiveRecommendation(benchmark::State& st) {
  // Built once outside the loop, so the timing leaves out the making of the state. The call itself
  // takes the model's lock in each iteration.
  const GetAdaptiveRecommendationArgs args{bench_state()};
  for (auto _ : st) {
    auto r = get_adaptive_recommendation(*g_state, args);
    benchmark::DoNotOptimize(r);
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * 35);  // model runs: 36 minus one owned
}
BENCHMARK(BM_AdaptiveRecommendation)->Unit(benchmark::kMicrosecond);

void BM_SingleModelRun(benchmark::State& st) {
  // The guard lives until the function returns and the row is made beforehand, so the loop times
  // the model run without locking or feature building.
  const auto model = g_model->lock();
  const AdaptiveFeatures row = adaptive_feature_row(bench_state(), model->info(3031));
  for (auto _ : st) {
    auto p = model_win_probability(*model, row);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_SingleModelRun)->Unit(benchmark::kMicrosecond);

void BM_FeatureRow(benchmark::State& st) {
  const LiveGameState s = bench_state();
  // The temporary guard is released at the end of this statement, so the loop runs without the
  // lock.
  const AdaptiveItemInfo* info = g_model->lock()->info(3031);
  for (auto _ : st) {
    auto row = adaptive_feature_row(s, info);
    benchmark::DoNotOptimize(row);
  }
}
BENCHMARK(BM_FeatureRow);

std::filesystem::path default_model() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Two levels up from the program: build/bench/adaptive_bench gives
  // build/native/test_models/mlp.onnx. If the link can't be read, the current directory stands in
  // for the program's folder.
  auto dir = ec ? std::filesystem::current_path() : exe.parent_path();
  return dir.parent_path() / "native" / "test_models" / "mlp.onnx";
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the benchmark flags it knows out of argv, so argv[1] below is the first argument left
  // over. It must run before argc is tested.
  benchmark::Initialize(&argc, argv);
  std::filesystem::path path = default_model();
  if (const char* env = std::getenv("KORVANE_ADAPTIVE_BENCH_MODEL")) path = env;
  if (argc > 1) path = argv[1];
  auto m = load_adaptive_model(path);
  if (!m) {
    std::fprintf(stderr, "%s\n(build the korvane_test_models target, or pass a model path)\n",
                 m.error().message().c_str());
    return 1;
  }
  auto db = open_item_db_at(":memory:");
  if (!db) {
    std::fprintf(stderr, "item database: %s\n", db.error().message().c_str());
    return 1;
  }
  g_model = std::make_shared<PoisonLocked<AdaptiveModel>>(std::move(*m));
  g_state = std::make_unique<AppState>(Settings{}, std::move(*db), MlRecommender{}, ChampionTagMap{},
                                       ChampionScalingMap{}, g_model, nullptr);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Both globals are released here instead of during static destruction. The state goes first and
  // gives up its share, so the second reset drops the global's own.
  g_state.reset();
  g_model.reset();
  return 0;
}
