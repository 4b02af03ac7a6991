#pragma once
// The client of the running game's Live Client Data interface on 127.0.0.1.
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "common/settings.hpp"
#include "http/http.hpp"
#include "live/live_data.hpp"

namespace korvane {

struct LiveClientError {
  enum class Kind { NotAvailable, Timeout, Request, InvalidResponse };
  Kind kind = Kind::NotAvailable;
  std::string detail;  // Request and InvalidResponse only
};

class LiveClient {
 public:
  LiveClient(std::string base_url, http::Client client) : base_url_(std::move(base_url)), client_(std::move(client)) {}

  // "https://127.0.0.1:<port>/liveclientdata"
  const std::string& base_url() const { return base_url_; }
  const http::Client& client() const { return client_; }

 private:
  std::string base_url_;
  http::Client client_;
};

// Built once at start-up; an error leaves the program without a live client.
Result<LiveClient, LiveClientError> build_live_client_http(const Settings& settings);

// True when /gamestats got any response at all.
bool is_game_running(const LiveClient& client);

// One snapshot of /allgamedata; a time-out or a send failure of the first
// attempt is tried once more after 500 ms.
Result<AllGameData, LiveClientError> fetch_all_game_data(const LiveClient& client);

// The body's first 200 bytes, cut before a split character, with "..." when cut.
std::string response_preview(std::string_view body);

}  // namespace korvane
