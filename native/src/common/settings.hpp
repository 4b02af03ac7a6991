#pragma once
// Where the program's peers and files are, and how long each peer may take and how much it may send.
// The program uses default_settings() only; test executables build their own.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct Settings {
  std::string static_data_base = "https://ddragon.leagueoflegends.com";
  std::string community_base = "https://cdn.merakianalytics.com";
  // Extra trusted root (PEM) for the two public services; none: the system store.
  std::optional<std::string> public_root_pem;
  // Trusted roots (PEM) of the League client and the running game: the publisher's root.
  std::string lcu_root_pem;
  std::string live_root_pem;
  int live_port = 2999;
  std::vector<std::filesystem::path> lockfile_candidates;
  std::filesystem::path data_dir;      // folder of data.db; empty: no data folder known
  std::filesystem::path resource_dir;  // the executable's folder
  std::filesystem::path project_dir;   // the native project folder fixed at build time
  // Each peer's limits in seconds: the whole exchange, body included, and of it
  // the connection's set-up (TCP and TLS). A connect limit is never above its
  // total. The game's equals its total: connecting counts against the same
  // 5 s, so a game that accepts and never answers times out after 5 s.
  double static_data_timeout_s = 30;
  double static_data_connect_timeout_s = 10;
  double community_timeout_s = 120;
  double community_connect_timeout_s = 15;
  double lcu_timeout_s = 30;
  double lcu_connect_timeout_s = 5;
  double live_timeout_s = 5;
  double live_connect_timeout_s = 5;
  // Longest response body: the two public services, and the League client and the game.
  size_t public_body_cap_bytes = size_t{16} << 20;
  size_t local_body_cap_bytes = size_t{4} << 20;
};

// The compiled-in values, with the folders of this user and this executable.
Settings default_settings();

// $XDG_DATA_HOME (when absolute, else ~/.local/share) + marrowquintels/Marrowquintels/data;
// none when no home folder is known.
std::optional<std::filesystem::path> default_data_dir();

}  // namespace korvane
