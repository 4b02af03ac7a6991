#pragma once
// HTTP client settings for the two public services (static data, community items).
#include "common/settings.hpp"
#include "http/document.hpp"
#include "http/http.hpp"

namespace korvane {

// The system store, plus the settings' extra root when there is one.
inline http::ClientOptions public_service_options(const Settings& s, double total_s, double connect_s) {
  return http::ClientOptions{total_s, connect_s, s.public_root_pem, true, s.public_body_cap_bytes};
}

// Their documents are read from the raw bytes, whatever the status.
inline constexpr http::DocumentRules kPublicDocument{.lossy_utf8 = false, .only_2xx = false};

}  // namespace korvane
