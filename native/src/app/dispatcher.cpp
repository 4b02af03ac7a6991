#include "app/dispatcher.hpp"

#include <array>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "app/adaptive_commands.hpp"
#include "app/args.hpp"
#include "app/catalogue_commands.hpp"
#include "app/engine_commands.hpp"
#include "app/lcu_commands.hpp"
#include "app/live_commands.hpp"
#include "app/ml_commands.hpp"
#include "app/resources.hpp"
#include "app/runtime.hpp"
#include "app/sync_commands.hpp"
#include "app/threat_commands.hpp"
#include "common/json_record.hpp"
#include "common/json_writer.hpp"
#include "http/http.hpp"
#include "live/live_state_json.hpp"
#include "ml_adaptive/adaptive_predict.hpp"
#include "recommendation/recommendation.hpp"
#include "records/build.hpp"
#include "records/client.hpp"
#include "records/model.hpp"
#include "records/threat.hpp"

namespace korvane {
namespace {

// The value of a body as the call's answer, or its error text.
template <class T, class Write>
Answer answer(Result<T, std::string>&& r, Write&& write) {
  if (!r) return err(std::move(r).error());
  return write(*r);
}

#define KORVANE_ARG(reader, var, ...) \
  auto var = reader.__VA_ARGS__;      \
  if (reader.failed()) return err(reader.error())

// ---- task commands ----

Answer cmd_get_threat_recommendation(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, role, required("role", read_string));
  KORVANE_ARG(a, enemy, required("enemyChampionId", read_i64));
  KORVANE_ARG(a, gold, required("goldDiff", read_i32));
  return answer(get_threat_recommendation(s.threat_recommender.get(), s.champion_tags, *role, *enemy, *gold),
                to_json<ThreatRecommendation>);
}

Answer cmd_get_optimal_build(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, me, required("myChampionId", read_i32));
  KORVANE_ARG(a, enemies, required("enemyChampionIds", list_of<read_i32>));
  auto r = [&] {
    auto db = s.db.lock();
    return get_optimal_build(*db, *me, *enemies);
  }();
  return answer(std::move(r), to_json<OptimalBuild>);
}

Answer cmd_get_legendary_items(AppState& s, const JsonValue&, std::string_view) {
  auto r = [&] {
    auto db = s.db.lock();
    return get_legendary_items(*db);
  }();
  return answer(std::move(r), to_json<std::vector<Item>>);
}

Answer cmd_get_gold_efficiency(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, id, required("itemId", read_i32));
  auto r = [&] {
    auto db = s.db.lock();
    return get_gold_efficiency(*db, *id);
  }();
  return answer(std::move(r), to_json<float>);
}

Answer cmd_get_data_status(AppState& s, const JsonValue&, std::string_view) {
  const DataStatus status = [&] {
    auto db = s.db.lock();
    return get_data_status(*db);
  }();
  return to_json(status);
}

Answer cmd_get_threat_analysis(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, enemies, required("enemies", read_json<std::vector<ThreatAnalysisInput>>));
  const ThreatAnalysis analysis = [&] {
    auto tags = s.champion_tags.lock();
    auto factors = s.champion_scaling_factors.lock();
    return get_threat_analysis(std::move(*enemies), *tags, *factors);
  }();
  return to_json(analysis);
}

Answer cmd_get_recommendation(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, champion, required("champion", read_string));
  KORVANE_ARG(a, role, required("role", read_string));
  KORVANE_ARG(a, enemies, required("enemies", list_of<read_string>));
  KORVANE_TRY(const auto& match_db, open_recommendation_match_db(resolve_data_paths(s.settings.project_dir)));
  auto r = [&] {
    auto db = s.db.lock();
    return recommend_from_match_db(match_db, *db, *champion, *role, *enemies);
  }();
  return answer(std::move(r), to_json<BuildRecommendation>);
}

Answer cmd_get_all_items(AppState& s, const JsonValue&, std::string_view) {
  auto r = [&] {
    auto db = s.db.lock();
    return get_all_items(*db);
  }();
  return answer(std::move(r), to_json<std::vector<Item>>);
}

Answer cmd_test_engine(AppState& s, const JsonValue&, std::string_view) {
  auto r = [&] {
    auto db = s.db.lock();
    return test_engine(*db);
  }();
  return answer(std::move(r), to_json<std::string>);
}

Answer cmd_get_item(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, id, required("itemId", read_i32));
  auto r = [&] {
    auto db = s.db.lock();
    return get_item(*db, *id);
  }();
  return answer(std::move(r), to_json<std::optional<Item>>);
}

Answer cmd_poll_live_game(AppState& s, const JsonValue&, std::string_view) {
  const LiveGameState state = poll_live_game(s);
  return to_json(state);
}

Answer cmd_connect_to_lcu(AppState& s, const JsonValue&, std::string_view) {
  return to_json(connect_to_lcu(s));
}

Answer cmd_push_rune_page(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, page_name, required("name", read_string));
  KORVANE_ARG(a, primary, required("primaryStyle", read_u32));
  KORVANE_ARG(a, secondary, required("secondaryStyle", read_u32));
  KORVANE_ARG(a, selections, required("selections", list_of<read_u32>));
  KORVANE_ARG(a, shards, optional("statShards", list_of<read_u32>));
  auto r = push_rune_page(s, std::move(*page_name), *primary, *secondary, std::move(*selections), std::move(*shards));
  if (!r) return err(std::move(r).error());
  return std::string("null");
}

Answer cmd_check_live_game(AppState& s, const JsonValue&, std::string_view) {
  return to_json(check_live_game(s));
}

Answer cmd_sync_items_meraki(AppState& s, const JsonValue&, std::string_view) {
  return answer(sync_items_meraki(s), to_json<uint64_t>);
}

Answer cmd_get_connection_status(AppState& s, const JsonValue&, std::string_view) {
  return to_json(get_connection_status(s));
}

Answer cmd_poll_champ_select(AppState& s, const JsonValue&, std::string_view) {
  const ChampSelectState state = poll_champ_select(s);
  return to_json(state);
}

Answer cmd_sync_items(AppState& s, const JsonValue&, std::string_view) {
  return answer(sync_items(s), to_json<uint64_t>);
}

Answer cmd_push_item_set(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, set, required("itemSet", read_json<ItemSet>));
  auto r = push_item_set(s, *set);
  if (!r) return err(std::move(r).error());
  return std::string("null");
}

Answer cmd_get_current_champion(AppState& s, const JsonValue&, std::string_view) {
  return answer(get_current_champion(s), to_json<std::optional<int64_t>>);
}

Answer cmd_check_lcu_available(AppState& s, const JsonValue&, std::string_view) {
  return to_json(check_lcu_available(s.settings));
}

Answer cmd_get_last_match(AppState& s, const JsonValue&, std::string_view) {
  return answer(get_last_match(s), to_json<std::optional<LastMatch>>);
}

// ---- in-place commands ----

Answer cmd_get_ml_recommendation(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, champion, required("championId", read_i64));
  KORVANE_ARG(a, role, required("role", read_string));
  KORVANE_ARG(a, enemies, required("enemies", list_of<read_string>));
  KORVANE_ARG(a, current, required("currentItems", list_of<read_i64>));
  KORVANE_ARG(a, enemy_ids, optional("enemyChampionIds", list_of<read_i64>));
  KORVANE_ARG(a, game_state, optional("gameState", read_string));
  return to_json(
      get_ml_recommendation(s.ml_recommender, *champion, *role, *enemies, *current, *enemy_ids, *game_state));
}

Answer cmd_get_adaptive_recommendation(AppState& s, const JsonValue& args, std::string_view name) {
  ArgReader a(args, name);
  KORVANE_ARG(a, live, required("liveState", read_live_game_state));
  return answer(get_adaptive_recommendation(s.adaptive_model, *live), to_json<AdaptiveRecommendation>);
}

Answer cmd_check_adaptive_model_available(AppState& s, const JsonValue&, std::string_view) {
  return answer(check_adaptive_model_available(s.adaptive_model), to_json<bool>);
}

Answer cmd_check_threat_recommender_available(AppState& s, const JsonValue&, std::string_view) {
  return to_json(s.threat_recommender != nullptr);
}

#undef KORVANE_ARG

constexpr std::array<CommandDef, 26> kCommands{{
    {"get_threat_recommendation", false, cmd_get_threat_recommendation},
    {"get_optimal_build", false, cmd_get_optimal_build},
    {"get_legendary_items", false, cmd_get_legendary_items},
    {"get_gold_efficiency", false, cmd_get_gold_efficiency},
    {"get_data_status", false, cmd_get_data_status},
    {"get_threat_analysis", false, cmd_get_threat_analysis},
    {"get_recommendation", false, cmd_get_recommendation},
    {"get_last_match", false, cmd_get_last_match},
    {"get_all_items", false, cmd_get_all_items},
    {"test_engine", false, cmd_test_engine},
    {"get_item", false, cmd_get_item},
    {"poll_live_game", false, cmd_poll_live_game, true},
    {"connect_to_lcu", false, cmd_connect_to_lcu},
    {"push_rune_page", false, cmd_push_rune_page},
    {"check_live_game", false, cmd_check_live_game, true},
    {"sync_items_meraki", false, cmd_sync_items_meraki},
    {"get_connection_status", false, cmd_get_connection_status, true},
    {"poll_champ_select", false, cmd_poll_champ_select, true},
    {"sync_items", false, cmd_sync_items},
    {"push_item_set", false, cmd_push_item_set},
    {"get_current_champion", false, cmd_get_current_champion},
    {"check_lcu_available", false, cmd_check_lcu_available},
    {"get_ml_recommendation", true, cmd_get_ml_recommendation},
    {"get_adaptive_recommendation", true, cmd_get_adaptive_recommendation},
    {"check_adaptive_model_available", true, cmd_check_adaptive_model_available},
    {"check_threat_recommender_available", true, cmd_check_threat_recommender_available},
}};

std::string closing_text(std::string_view name) {
  return fill("Command {} cancelled: the program is closing", {name});
}

class DispatchCore final : public Core {
 public:
  explicit DispatchCore(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

  void dispatch(std::string_view command, std::string_view args_json, ReplyFn done) override {
    const CommandDef* def = find_command(command);
    if (def == nullptr) {
      done({false, fill("Command {} not found", {command})});
      return;
    }
    if (closing_.load()) {
      done({false, closing_text(def->name)});
      return;
    }
    if (def->in_place) {
      done(run_command(*def, *state_, args_json));
      return;
    }
    Key key{def, std::string(args_json)};
    if (def->shares_answer) {
      std::lock_guard l(in_flight_m_);
      auto [at, fresh] = in_flight_.try_emplace(key);
      if (!fresh) {
        at->second.push_back(std::move(done));
        return;
      }
    }
    auto started = runtime_.spawn([this, state = state_, def, key, done] {
      CommandReply reply = run_command(*def, *state, key.second);
      for (const auto& waiting : take_waiting(key)) waiting(reply);
      done(std::move(reply));
    });
    if (!started) {
      const CommandReply failed{false, fill("Failed to start command {}: {}", {def->name, started.error()})};
      for (const auto& waiting : take_waiting(key)) waiting(failed);
      done(failed);
    }
  }

  bool close(std::chrono::milliseconds limit) override {
    closing_.store(true);
    state_->close();
    http::abort_all_transfers();
    return runtime_.wait_idle_for(limit);
  }

 private:
  using Key = std::pair<const CommandDef*, std::string>;  // the command and its argument text

  // The calls that joined the one in flight under `key`; it is in flight no more.
  std::vector<ReplyFn> take_waiting(const Key& key) {
    if (!key.first->shares_answer) return {};
    std::lock_guard l(in_flight_m_);
    auto at = in_flight_.find(key);
    if (at == in_flight_.end()) return {};
    std::vector<ReplyFn> out = std::move(at->second);
    in_flight_.erase(at);
    return out;
  }

  std::shared_ptr<AppState> state_;
  std::atomic<bool> closing_{false};
  std::mutex in_flight_m_;
  // The calls waiting for the answer of a poll in flight; guarded by in_flight_m_.
  std::map<Key, std::vector<ReplyFn>> in_flight_;
  TaskRuntime runtime_;  // declared last: waits for the tasks before the rest goes
};

}  // namespace

std::span<const CommandDef> command_table() {
  return kCommands;
}

const CommandDef* find_command(std::string_view name) {
  for (const auto& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

namespace {

CommandReply run_guarded(const CommandDef& def, AppState& state, std::string_view args_json) {
  try {
    JsonValue args;
    if (args_json.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      auto parsed = parse_json(args_json);
      if (!parsed) return {false, fill("invalid args for command `{}`: {}", {def.name, parsed.error()})};
      args = std::move(*parsed);
    }
    Answer a = def.run(state, args, def.name);
    if (!a) return {false, std::move(a).error()};
    return {true, std::move(*a)};
  } catch (const LockCancelled&) {
    return {false, closing_text(def.name)};
  } catch (const std::bad_alloc&) {
    return {false, fill("Command {} failed: out of memory", {def.name})};
  } catch (const std::exception& e) {
    return {false, fill("Command {} failed: {}", {def.name, e.what()})};
  } catch (...) {
    return {false, fill("Command {} failed: unknown error", {def.name})};
  }
}

}  // namespace

CommandReply run_command(const CommandDef& def, AppState& state, std::string_view args_json) {
  CommandReply r = run_guarded(def, state, args_json);
  // Rejection texts may carry peer bytes (a refused page's body) or an argument's.
  if (!r.ok && !is_valid_utf8(r.text)) r.text = utf8_lossy(r.text);
  return r;
}

std::unique_ptr<Core> make_core(std::shared_ptr<AppState> state) {
  return std::make_unique<DispatchCore>(std::move(state));
}

}  // namespace korvane
