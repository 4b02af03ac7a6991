// The item database, the match-statistics reader and the threat recommender
// over one database file, damaged or not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "db/database.hpp"
#include "match_db/match_db.hpp"
#include "threat_recommender/threat_recommender.hpp"

using namespace korvane;
namespace fs = std::filesystem;

namespace {

// One folder per process for the file under test and its side files.
const fs::path& work_dir() {
  static const fs::path dir = [] {
    std::error_code ec;
    // On Linux /dev/shm is held in memory, which keeps the rewriting of each input off the disk.
    // The error_code overload makes an absent folder give false instead of throwing.
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("korvane-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] { fs::remove_all(work_dir()); });
    return d;
  }();
  return dir;
}

// Every input reuses one file name, so a journal or WAL left from the last input must go first:
// SQLite would take it as belonging to the new file.
fs::path write_input(const uint8_t* data, size_t size) {
  const fs::path file = work_dir() / "input.db";
  std::error_code ec;
  for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(file.string() + side, ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // Checked after close, which flushes, so a late write error also stops the run instead of
  // testing a shortened file.
  if (!out) std::abort();
  return file;
}

// Results are dropped here and in the two functions below: a refused open or a failed query is a
// fine outcome, a crash is not.
void match_reader(const fs::path& file) {
  auto db = open_match_db(file);
  if (!db) return;
  (void)has_required_tables(*db);
  (void)get_champion_damage_profiles(*db, 1);
  (void)get_popular_build(*db, "Ahri", "MIDDLE");
  (void)get_matchup_item_stats(*db, "Ahri", "MIDDLE", "Zed");
}

void threat_reader(const fs::path& file) {
  auto rec = open_threat_recommender(file.string());
  if (!rec) return;
  // Zero, a negative and a positive gold value.
  for (int32_t gold : {0, -2500, 1500}) (void)recommend_for_threat(*rec, "MIDDLE", "mage", gold);
}

void item_db(const fs::path& file) {
  auto db = open_item_db_at(file);
  if (!db) return;
  (void)count_items(*db);
  // Looks up ids the file itself holds, so the lookup meets its damaged rows too.
  if (auto items = list_items(*db))
    for (const auto& it : *items) (void)get_item_by_id(*db, it.id);
  (void)list_items_by_category(*db, ItemCategory::Legendary);
  (void)load_legendary_item_ids(*db);
  (void)get_meta(*db, "ddragon_version");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs over 65,536 bytes are skipped; one of exactly that size still runs.
  if (size > (1u << 16)) return 0;
  // The readers first: the item database writes its schema into the file.
  const fs::path file = write_input(data, size);
  match_reader(file);
  threat_reader(file);
  item_db(file);
  return 0;
}
