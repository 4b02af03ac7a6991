// One champion-select poll of the League client, as poll_champ_select makes it
// every 1.5 s: one client making polls back to back, and polls that each come
// after the peer has closed the idle connection (the test peers keep one for 1 s).
// Run under callgrind for instruction counts of the polls alone:
//   valgrind --tool=callgrind --toggle-collect='*BM_*' build/bench/peer_poll_bench --benchmark_min_time=20x
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "lcu/champ_select.hpp"
#include "lcu/lcu_client.hpp"
#include "support/fake_league.hpp"

using namespace korvane;

namespace {

// Five against five, every pick locked.
const char* kSession = R"({"localPlayerCellId":3,"myTeam":[
  {"cellId":0,"championId":86,"summonerId":1000,"assignedPosition":"top"},
  {"cellId":1,"championId":64,"summonerId":1001,"assignedPosition":"jungle"},
  {"cellId":2,"championId":103,"summonerId":1002,"assignedPosition":"middle"},
  {"cellId":3,"championId":21,"summonerId":1003,"assignedPosition":"bottom"},
  {"cellId":4,"championId":89,"summonerId":1004,"assignedPosition":"utility"}],
 "theirTeam":[{"cellId":5,"championId":122,"summonerId":0},{"cellId":6,"championId":254,"summonerId":0},{"cellId":7,"championId":238,"summonerId":0},
  {"cellId":8,"championId":222,"summonerId":0},{"cellId":9,"championId":111,"summonerId":0}],
 "actions":[[{"actorCellId":0,"championId":86,"type":"pick","completed":true},
  {"actorCellId":1,"championId":64,"type":"pick","completed":true},
  {"actorCellId":2,"championId":103,"type":"pick","completed":true},
  {"actorCellId":3,"championId":21,"type":"pick","completed":true},
  {"actorCellId":4,"championId":89,"type":"pick","completed":true},
  {"actorCellId":5,"championId":122,"type":"pick","completed":true},
  {"actorCellId":6,"championId":254,"type":"pick","completed":true},
  {"actorCellId":7,"championId":238,"type":"pick","completed":true},
  {"actorCellId":8,"championId":222,"type":"pick","completed":true},
  {"actorCellId":9,"championId":111,"type":"pick","completed":true}]],
 "timer":{"phase":"FINALIZATION","adjustedTimeLeftInPhase":29962}})";

struct Peer {
  test::FakeLeagueClient lcu;
  LcuClient client;

  Peer() : client(make()) {}
  LcuClient make() {
    lcu.set_champ_select_session(kSession);
    auto made = build_lcu_client(lcu.settings());
    if (!made) throw std::runtime_error(made.error().message());
    return std::move(*made);
  }
};

Peer& peer() {
  static Peer* p = new Peer;  // never destroyed: the peer's threads outlive main otherwise
  return *p;
}

void poll(benchmark::State& st) {
  auto state = get_champ_select_state(peer().client);
  if (state.phase != ChampSelectPhase::Complete) st.SkipWithError("the poll did not read the session");
}

void BM_ChampSelectPollBackToBack(benchmark::State& st) {
  for (auto _ : st) poll(st);
}
BENCHMARK(BM_ChampSelectPollBackToBack)->Unit(benchmark::kMillisecond);

void BM_ChampSelectPollAfterIdle(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    st.ResumeTiming();
    poll(st);
  }
}
BENCHMARK(BM_ChampSelectPollAfterIdle)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
