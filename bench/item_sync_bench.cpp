// The community item sync into a fresh database file on disk, against the tests'
// fake HTTPS community service serving 1,864 kept items of a real item's shape:
// the whole sync (download, reading, every write), and the download with its
// reading alone. One sync a repetition; the median of the repetitions counts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/community_items.hpp"
#include "app/sync_commands.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "support/fake_https.hpp"
#include "support/temp_dir.hpp"

using namespace korvane;

namespace {

constexpr size_t kItems = 1864;

struct Peer {
  test::FakeHttpsServer srv;
  size_t bytes = 0;
  Peer() {
    std::string doc = test::community_items_document(kItems);
    bytes = doc.size();
    srv.on("GET", kMerakiItemsPath, test::Reply::json(std::move(doc)));
  }
};

Peer& peer() {
  static Peer p;
  return p;
}

// A state over a fresh catalogue file in the system temp folder.
struct Home {
  test::TempDir dir;
  Database db;
  AppState state;

  Home() : db(open()), state(settings(), db, MlRecommender{}, {}, {}, nullptr, nullptr) {}
  Database open() const {
    auto d = open_item_db_at(dir / "data.db");
    if (!d) throw std::runtime_error(d.error().message());
    return *d;
  }
  Settings settings() const {
    Settings s;
    s.data_dir = dir.path();
    s.community_base = peer().srv.base_url();
    s.public_root_pem = test::test_pki().root_pem;
    s.live_port = 1;
    return s;
  }
};

void community_sync(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto home = std::make_unique<Home>();
    st.ResumeTiming();
    auto n = sync_community_items(home->state, home->db, {});
    st.PauseTiming();
    if (!n || *n != kItems) st.SkipWithError(n ? "not every item was written" : n.error().c_str());
    home.reset();
    st.ResumeTiming();
  }
  st.counters["items"] = static_cast<double>(kItems);
  st.counters["bytes"] = static_cast<double>(peer().bytes);
}

void community_download_and_reading(benchmark::State& st) {
  Home home;
  for (auto _ : st) {
    auto doc = fetch_meraki_items(home.state.settings);
    if (!doc) st.SkipWithError(doc.error().c_str());
    benchmark::DoNotOptimize(doc);
  }
}

}  // namespace

BENCHMARK(community_sync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(community_download_and_reading)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

BENCHMARK_MAIN();
