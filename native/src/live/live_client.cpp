/*
 * Turns HTTPS requests to the local game into either a parsed snapshot or a LiveClientError.
 * build_live_client_http makes the LiveClient that the two request functions are given.
 * fetch_all_game_data builds the URL and runs attempt up to twice; attempt sorts the outcome by
 * status first, then transport error, then JSON. A JSON failure is worded by parse_error_text,
 * which adds a place and a short preview of the body. is_game_running asks a different path and
 * looks for nothing but a response head.
 */
#include "live/live_client.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/decimal.hpp"
#include "common/pem.hpp"
#include "common/text.hpp"

namespace korvane {
namespace {

LiveClientError error_of(LiveClientError::Kind k, std::string detail = {}) {
  return {k, std::move(detail)};
}

struct TextPosition {
  size_t line = 1, column = 1;
};

// Where a reader that took in the whole of `text` stopped: just past its last character.
TextPosition end_of(std::string_view text) {
  TextPosition p;
  for (char c : text) {
    if (c == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so a multi-byte character moves the
      // column once.
      ++p.column;
    }
  }
  return p;
}

// The parser's messages carry their place ("parse error at line 3, column 7: ...",
// "unexpected NUL byte at line 1, column 4"); a record error is found after the
// whole document was read.
std::string parse_error_text(std::string_view message, std::string_view body) {
  // The end of the body is the fallback place; it is replaced only when the message holds a
  // complete line and column.
  TextPosition pos = end_of(body);
  std::string what(message);
  constexpr std::string_view kAt = " at line ";
  if (auto at = message.find(kAt); at != std::string_view::npos) {
    size_t line = 0, column = 0;
    size_t i = at + kAt.size();
    // Reads the digits at i and leaves i just behind them. The min turns npos into the message
    // length, so a number at the very end still works.
    auto digits = [&](size_t& out) {
      const size_t start = i;
      i = std::min(message.find_first_not_of("0123456789", i), message.size());
      auto v = parse_decimal<size_t>(message.substr(start, i - start));
      out = v.value_or(0);
      return v.has_value();
    };
    if (digits(line) && message.substr(i).starts_with(", column ") && (i += 9, digits(column))) {
      pos = {line, column};
      if (message.substr(i).starts_with(": "))
        what = std::string(message.substr(i + 2));
      else
        what = std::string(message.substr(0, at)) + std::string(message.substr(i));
    }
  }
  return "JSON parse error at line " + std::to_string(pos.line) + " col " + std::to_string(pos.column) + ": " +
         std::string(what) + ". Response preview: " + response_preview(body);
}

Result<AllGameData, LiveClientError> attempt(const LiveClient& client, const std::string& url) {
  auto r = client.client().get(url);
  // A head outside 2xx, also one whose body then broke off.
  if (http::has_head(r) && !http::is_success_status(http::head_status(r)))
    return err(error_of(LiveClientError::Kind::NotAvailable));
  if (!r) {
    const http::Error& e = r.error();
    if (e.kind == http::Error::Kind::Body)
      return err(error_of(LiveClientError::Kind::InvalidResponse, "Failed to read response body: " + e.message()));
    // Tested before connect_failed, so an error with both flags set counts as Timeout, which is
    // retried, and not as NotAvailable, which is not.
    if (e.timed_out) return err(error_of(LiveClientError::Kind::Timeout));
    if (e.connect_failed) return err(error_of(LiveClientError::Kind::NotAvailable));
    return err(error_of(LiveClientError::Kind::Request, "Unknown: " + e.message()));
  }
  const std::string body = r->text();
  auto data = parse_all_game_data(body);
  if (!data) return err(error_of(LiveClientError::Kind::InvalidResponse, parse_error_text(data.error(), body)));
  return std::move(*data);
}

}  // namespace

std::string response_preview(std::string_view body) {
  constexpr size_t kMax = 200;
  if (body.size() <= kMax) return std::string(body);
  // body[cut] is the first byte left out. If it continues a character, cut moves back to that
  // character's first byte: a three-byte character at 199 to 201 leaves 199 bytes.
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
  return std::string(body.substr(0, cut)) + "...";
}

Result<LiveClient, LiveClientError> build_live_client_http(const Settings& settings) {
  if (auto problem = root_pem_problem(settings.live_root_pem))
    return err(error_of(LiveClientError::Kind::Request, *problem));
  http::ClientOptions opts;
  opts.total_timeout_s = settings.live_timeout_s;
  opts.connect_timeout_s = settings.live_connect_timeout_s;
  opts.root_pem = settings.live_root_pem;
  opts.private_root_peer = true;
  opts.max_body_bytes = settings.local_body_cap_bytes;
  std::string base = "https://127.0.0.1:" + to_decimal(int64_t{settings.live_port}) + "/liveclientdata";
  return LiveClient(std::move(base), http::Client(std::move(opts)));
}

bool is_game_running(const LiveClient& client) {
  http::Request req;
  req.url = client.base_url() + "/gamestats";
  // The head alone answers the question, so an error status also counts as running.
  req.read_body = false;
  return http::has_head(client.client().send(req));
}

Result<AllGameData, LiveClientError> fetch_all_game_data(const LiveClient& client) {
  const std::string url = client.base_url() + "/allgamedata";
  auto first = attempt(client, url);
  if (first) return first;
  // NotAvailable and InvalidResponse are returned at once. The other two kinds block the calling
  // thread for the pause, and the second attempt's result stands whatever it is.
  const auto k = first.error().kind;
  if (k != LiveClientError::Kind::Timeout && k != LiveClientError::Kind::Request) return first;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return attempt(client, url);
}

}  // namespace korvane
