// One get_recommendation call against match databases of different sizes.
//
//   recommendation_bench [benchmark flags] MATCHES_DB...
//
// Each file (written by tools/gen_matches.py) gets two benchmarks: the whole
// command body, and the damage-profile query alone, which scans the matches
// table on every call. bench/recommendation.sh runs it on 10k, 30k and 100k rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/engine_commands.hpp"
#include "db/database.hpp"
#include "match_db/match_db.hpp"

namespace fs = std::filesystem;
using namespace korvane;

namespace {

// The generator's item ids: boots, then finished items.
constexpr int32_t kBoots[] = {3006, 3009, 3020, 3047, 3111, 3158};
constexpr int32_t kFinished[] = {
    3071, 6333, 3053, 6610, 3161, 3078, 3074, 3748, 3026, 3156, 3075, 3065, 3142, 6692, 6694, 3814, 6676,
    6695, 3179, 6698, 6697, 6701, 3033, 3031, 6672, 3094, 3046, 3036, 3072, 6675, 3508, 3087, 3085, 3153,
    6655, 3089, 3135, 3157, 4645, 3165, 3116, 4646, 3100, 3102, 3003, 6653, 3118, 3137, 4629, 3152, 3068,
    3143, 3110, 4401, 3083, 3742, 6665, 2504, 6617, 3504, 3222, 3107, 6616, 2065, 3190, 6621, 3050, 3109,
};

// Makes an item whose values follow from its id and total price, so each run gets the same
// catalogue. A total of 1100 gives gold 275, 1100 and 770; id 3031 gives attack damage 31 and
// health 231.
Item bench_item(int32_t id, ItemCategory category, int32_t total, uint32_t passives) {
  Item i;
  i.id = id;
  i.name = "Item " + std::to_string(id);
  i.plaintext = "Bench item";
  i.category = category;
  i.gold = {total / 4, total, total * 7 / 10, true};
  i.passives.bits = passives;
  i.stats.attack_damage = static_cast<float>(id % 50);
  i.stats.health = static_cast<float>(id % 400);
  i.available_on_sr = true;
  return i;
}

// Returns -1 when the file can't be opened or has no readable matches table, while an empty table
// gives 0 and is accepted by main.
int64_t count_rows(const fs::path& path) {
  sqlite3* db = nullptr;
  int64_t n = -1;
  // Read-only mode also keeps SQLite from creating an empty database when the path is wrong.
  if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM matches", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  // Runs after a failed open too, because SQLite can hand back a handle that still needs closing.
  sqlite3_close_v2(db);
  return n;
}

const std::vector<std::string> kEnemies = {"Darius", "LeeSin", "Ahri", "Jinx", "Thresh"};

}  // namespace

int main(int argc, char** argv) {
  // Removes the library's flags from argv, so everything left after argv[0] is taken as a database
  // path. The argument count is meaningful only after this.
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [benchmark flags] MATCHES_DB...\n", argv[0]);
    return 2;
  }

  // The process id keeps runs at the same time from sharing a catalogue folder.
  const fs::path dir = fs::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()));
  auto opened = open_item_db_at(dir / "data.db");
  if (!opened) {
    std::fprintf(stderr, "item database: %s\n", opened.error().message().c_str());
    return 1;
  }
  const Database items = *opened;
  std::vector<Item> catalogue;
  for (int32_t id : kBoots) catalogue.push_back(bench_item(id, ItemCategory::Boots, 1100, 0));
  uint32_t flag = 1;
  for (int32_t id : kFinished) {
    // Prices spread from the id: 3071 costs 2571 and 6692 costs 3192.
    catalogue.push_back(bench_item(id, ItemCategory::Legendary, 2500 + id % 1000, flag));
    // The flag doubles from 1 to 8192, which is 14 values, then starts again. The 15th item, 6694,
    // therefore shares flag 1 with the first, 3071.
    flag = flag == 8192 ? 1 : flag * 2;  // spread the effect flags so conflicts happen
  }
  for (const auto& item : catalogue) {
    if (auto r = upsert_item(items, item); !r) {
      std::fprintf(stderr, "item database: %s\n", r.error().message().c_str());
      return 1;
    }
  }

  // This loop only registers benchmarks; they run after it ends. The lambdas therefore capture
  // path, items and rows by value, as references to the loop's locals would dangle.
  for (int i = 1; i < argc; ++i) {
    const fs::path path = argv[i];
    const int64_t rows = count_rows(path);
    if (rows < 0) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    // The row count becomes part of the name, so a file of 10000 rows shows as
    // get_recommendation/10000.
    const std::string suffix = "/" + std::to_string(rows);
    benchmark::RegisterBenchmark(("get_recommendation" + suffix).c_str(), [path, items, rows](benchmark::State& s) {
      const GetRecommendationArgs args{"MissFortune", "BOTTOM", kEnemies};
      for (auto _ : s) {
        // The match database is opened inside the loop, so each iteration pays for opening as well
        // as for the recommendation. and_then skips the second step if opening fails and passes
        // that error on.
        auto r = open_recommendation_match_db(path).and_then(
            [&](const MatchDb& matches) { return recommend_from_match_db(matches, items, args); });
        if (!r) {
          // SkipWithError doesn't leave the loop by itself, so the body has to break.
          s.SkipWithError(r.error().c_str());
          break;
        }
        benchmark::DoNotOptimize(r);
      }
      s.counters["rows"] = static_cast<double>(rows);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("damage_profiles" + suffix).c_str(), [path, rows](benchmark::State& s) {
      // Opened once before the loop, unlike in the benchmark above, so the time is that of the
      // query alone.
      auto db = open_match_db(path);
      if (!db) {
        s.SkipWithError(db.error().message().c_str());
        return;
      }
      for (auto _ : s) {
        auto p = get_champion_damage_profiles(*db, 5);
        if (!p) {
          s.SkipWithError(p.error().message().c_str());
          break;
        }
        benchmark::DoNotOptimize(p);
      }
      s.counters["rows"] = static_cast<double>(rows);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The error code form doesn't throw, so a failed clean-up leaves the exit status at 0.
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
