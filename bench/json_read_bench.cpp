// Probe for bench/json_reader_memory.sh: reads one file as one peer body the
// way its caller does (the strict reader, then the record reader) and prints
// the process's peak resident memory and the best time of the runs:
//   json_read_bench <reader> <file> [runs]
// Readers: tree (parse_json alone), versions, ddragon_items, ddragon_champions,
// meraki_items, current_summoner, champ_select, match_history, all_game_data.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/json_record.hpp"
#include "fetch/ddragon/ddragon_records.hpp"
#include "fetch/meraki/meraki_fetch.hpp"
#include "lcu/lcu_records.hpp"
#include "live/live_data.hpp"

using namespace korvane;

namespace {

template <class T>
std::string read_as(std::string_view text) {
  auto r = parse_json_as<T>(text);
  return r ? std::string() : r.error();
}

std::string run(std::string_view reader, std::string_view text) {
  if (reader == "tree") {
    auto r = parse_json(text);
    return r ? std::string() : r.error();
  }
  if (reader == "versions") return read_as<std::vector<std::string>>(text);
  if (reader == "ddragon_items") return read_as<DdragonItemResponse>(text);
  if (reader == "ddragon_champions") return read_as<DdragonChampionResponse>(text);
  if (reader == "meraki_items") {  // as the item sync reads it
    auto r = read_meraki_sync_document(text);
    return r ? std::string() : r.error();
  }
  if (reader == "current_summoner") return read_as<CurrentSummoner>(text);
  if (reader == "champ_select") return read_as<ChampSelectSession>(text);
  if (reader == "match_history") return read_as<MatchHistoryResponse>(text);
  if (reader == "all_game_data") {
    auto r = parse_all_game_data(text);
    return r ? std::string() : r.error();
  }
  std::fprintf(stderr, "unknown reader %.*s\n", static_cast<int>(reader.size()), reader.data());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: json_read_bench <reader> <file> [runs]\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 2;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  double best = 1e300;
  std::string outcome;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    outcome = run(argv[1], text);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("bytes %zu\npeak_rss_bytes %ld\nbest_seconds %.6f\n", text.size(), ru.ru_maxrss * 1024L, best);
  if (outcome.empty())
    std::printf("outcome read\n");
  else
    std::printf("outcome error: %.120s\n", outcome.c_str());
  return 0;
}
