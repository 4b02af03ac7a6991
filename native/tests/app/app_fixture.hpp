#pragma once
// A small application state over a fresh item database, and a blocking call
// through the dispatcher.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/app_state.hpp"
#include "app/core.hpp"
#include "app/dispatcher.hpp"
#include "common/json_reader.hpp"
#include "support/temp_dir.hpp"

namespace korvane::test {

struct AppFixture {
  TempDir dir;
  std::shared_ptr<AppState> state;
  std::unique_ptr<Core> core;
  std::optional<Database> items;  // the same connection as the state's

  explicit AppFixture(ChampionTagMap tags = {}, ChampionScalingMap factors = {},
                      std::unique_ptr<PoisonLocked<ThreatRecommender>> threat = nullptr,
                      std::shared_ptr<PoisonLocked<AdaptiveModel>> adaptive = nullptr,
                      const std::function<void(Settings&)>& tweak = {}, MlRecommender model = {}) {
    auto db = open_item_db_at(dir / "data" / "data.db");
    if (!db) throw std::runtime_error(db.error().message());
    items = *db;
    Settings s;
    s.data_dir = dir / "data";
    s.project_dir = dir / "native";
    s.resource_dir = dir / "bin";
    // No peer outside the test: closed ports unless a test gives its fakes.
    s.static_data_base = "https://127.0.0.1:1";
    s.community_base = "https://127.0.0.1:1";
    s.live_port = 1;
    s.lockfile_candidates = {dir / "no-lockfile"};
    if (tweak) tweak(s);
    state = std::make_shared<AppState>(std::move(s), std::move(*db), std::move(model), std::move(tags),
                                       std::move(factors), std::move(adaptive), std::move(threat));
    core = make_core(state);
  }

  // Starts a call; the future holds its reply.
  std::future<CommandReply> start(std::string_view cmd, JsonValue args) {
    auto p = std::make_shared<std::promise<CommandReply>>();
    auto f = p->get_future();
    core->dispatch(cmd, std::move(args), [p](CommandReply r) { p->set_value(std::move(r)); });
    return f;
  }
  // The arguments as JSON text; empty text: none.
  std::future<CommandReply> start(std::string_view cmd, std::string_view args = "{}") {
    return start(cmd, read_args_text(args));
  }

  // A blocking call, with a generous safety limit against a hang.
  CommandReply call(std::string_view cmd, std::string_view args = "{}") { return wait(start(cmd, args)); }
  CommandReply call(std::string_view cmd, JsonValue args) { return wait(start(cmd, std::move(args))); }

  static CommandReply wait(std::future<CommandReply> f) {
    if (f.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
      throw std::runtime_error("no reply within the safety limit");
    return f.get();
  }

  static JsonValue read_args_text(std::string_view text) {
    if (text.empty()) return {};
    auto args = parse_json(text);
    if (!args) throw std::invalid_argument("test arguments are not JSON: " + args.error());
    return std::move(*args);
  }
};

}  // namespace korvane::test
