#pragma once
// Test doubles of the League client and of the running game, on the fake HTTPS peer.
//
//   FakeLeagueClient lcu;                   // writes its lockfile into a temp folder
//   Settings s = lcu.settings();            // lockfile_candidates and lcu_root_pem for it
//   lcu.set_summoner(42, "Name");
//   lcu.set_item_sets(R"({"accountId":42,"itemSets":[]})");   // none: the GET answers 404
//   lcu.item_sets_written();                // bodies of the PUTs, in order
//   lcu.set_rune_pages(R"([{"id":5,"name":"A"}])");           // list, delete and create act on it
//   lcu.server().requests();                // everything that arrived
//
//   FakeGame game;                          // /liveclientdata/gamestats answers, allgamedata 404
//   Settings s = game.settings();           // live_port and live_root_pem
//   game.set_all_game_data(body);
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/settings.hpp"
#include "support/fake_https.hpp"
#include "support/temp_dir.hpp"

namespace korvane::test {

class FakeLeagueClient {
 public:
  explicit FakeLeagueClient(std::string password = "yH8+q/Zr2Wm_Lk0dTe4NfA");
  ~FakeLeagueClient();
  FakeLeagueClient(const FakeLeagueClient&) = delete;
  FakeLeagueClient& operator=(const FakeLeagueClient&) = delete;

  FakeHttpsServer& server() { return server_; }
  const std::string& password() const { return password_; }
  const std::filesystem::path& lockfile() const { return lockfile_; }
  // `base` with this client's lockfile as the only candidate and the test root.
  Settings settings(Settings base = {}) const;
  // "Basic " + Base64("riot:" + password), as every request must carry it.
  std::string expected_authorization() const;

  // Also serves that summoner's item-set document.
  void set_summoner(uint64_t summoner_id, const std::string& display_name);
  void set_summoner_body(std::string body, int status = 200);
  void set_champ_select_session(std::string body, int status = 200);
  void set_match_history(std::string body, int status = 200);
  // The summoner's item-set document; none answers 404 until a PUT stores one.
  void set_item_sets(std::optional<std::string> document);
  std::vector<std::string> item_sets_written() const;
  // The rune pages the client holds (a JSON array); DELETE and POST change them.
  void set_rune_pages(std::string pages_json);
  std::string rune_pages() const;

 private:
  struct State;
  std::string password_;
  TempDir dir_;
  std::filesystem::path lockfile_;
  FakeHttpsServer server_;
  std::shared_ptr<State> state_;
};

class FakeGame {
 public:
  explicit FakeGame(CertKind cert = CertKind::Trusted);

  FakeHttpsServer& server() { return server_; }
  Settings settings(Settings base = {}) const;
  void set_all_game_data(std::string body, int status = 200);

 private:
  FakeHttpsServer server_;
};

}  // namespace korvane::test
