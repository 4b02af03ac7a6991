#pragma once
// The connection to the League client's local HTTPS interface, and its requests.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "common/settings.hpp"
#include "http/document.hpp"
#include "http/http.hpp"
#include "lcu/lcu_error.hpp"
#include "lcu/lcu_records.hpp"
#include "records/client.hpp"

namespace korvane {

class LcuClient {
 public:
  LcuClient(std::string base_url, std::string auth_header, http::Client client)
      : base_url_(std::move(base_url)), auth_header_(std::move(auth_header)), client_(std::move(client)) {}

  // "https://127.0.0.1:<port>", no trailing "/".
  const std::string& base_url() const { return base_url_; }
  // "Basic " + Base64("riot:" + password). Never logged or shown.
  const std::string& auth_header() const { return auth_header_; }

  // One request to base_url + path with the authorisation header.
  http::HttpResult send(std::string_view method, std::string_view path, std::optional<std::string> json_body = {},
                        bool read_body = true) const;

 private:
  std::string base_url_;
  std::string auth_header_;
  http::Client client_;
};

// The League client's documents: read as UTF-8 with ill-formed sequences
// replaced; only a 2xx head carries one.
inline constexpr http::DocumentRules kLcuDocument{.lossy_utf8 = true, .only_2xx = true};

// The read requests' error: a status outside 2xx is Connection with
// `status_prefix`, a send failure or an unreadable body is Request.
LcuError lcu_read_error(const http::DocumentError& e, std::string_view status_prefix);

// From the first lockfile among settings.lockfile_candidates.
Result<LcuClient, LcuError> build_lcu_client(const Settings& settings);

Result<CurrentSummoner, LcuError> get_current_summoner(const LcuClient& client);
Result<ChampSelectSession, LcuError> get_champ_select_session(const LcuClient& client);

// The name shown for a summoner: displayName, or "gameName#tagLine" where current
// clients leave displayName empty.
std::string summoner_display_name(const CurrentSummoner& s);

// Never fails: a failure is connected false with the error's text.
ConnectionStatus check_connection(const LcuClient& client);

}  // namespace korvane
