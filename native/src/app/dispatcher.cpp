/*
 * Turns a command name and its JSON arguments into a reply. The table is built at compile time
 * from the command list, with one wrapper per command that reads the arguments, runs the body and
 * writes the answer. A call is looked up, refused when closing, and then run on the caller's
 * thread or handed to the task runtime; polls with equal arguments join the task already in
 * flight. Exceptions from a body become reply text, like its own rejections.
 */
#include "app/dispatcher.hpp"

#include <array>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/args.hpp"
#include "app/commands.hpp"
#include "app/runtime.hpp"
#include "common/json_record.hpp"
#include "http/http.hpp"

namespace korvane {
namespace {

// Reads C's arguments, runs its body and writes its answer.
template <class C>
JsonReply run_declared(AppState& s, const JsonValue& json, std::string_view name) {
  using T = typename C::answer_type;
  KORVANE_TRY(auto args, read_args<typename C::args_type>(json, name));
  auto r = [&] {
    // The body's signature picks the call: one that takes the state alone is called without the
    // arguments record.
    if constexpr (std::is_invocable_v<decltype(C::body), AppState&>) {
      (void)args;
      return C::body(s);
    } else {
      return C::body(s, std::move(args));
    }
  }();
  if constexpr (!C::fallible) {
    return to_json<T>(r);
  } else {
    if (!r) return err(std::move(r).error());
    if constexpr (std::is_void_v<T>)
      return std::string("null");
    else
      return to_json<T>(*r);
  }
}

template <class... C>
constexpr std::array<CommandDef, sizeof...(C)> make_table(CommandList<C...>) {
  return {{CommandDef{C::name, C::in_place, &run_declared<C>, C::shares_answer}...}};
}

constexpr auto kCommands = make_table(Commands{});

std::string closing_text(std::string_view name) {
  return fill("Command {} cancelled: the program is closing", {name});
}

// The arguments as the writer writes them; absent (null) ones as {}.
std::string argument_text(const JsonValue& args) {
  if (args.is_null()) return "{}";
  return json_text([&](JsonWriter& w) { w.value(args); });
}

class DispatchCore final : public Core {
 public:
  explicit DispatchCore(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

  void dispatch(std::string_view command, JsonValue args, ReplyFn done) override {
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
      done(run_command(*def, *state_, args));
      return;
    }
    // Absent arguments and an explicit {} both give the text {}, so two such polls share an
    // answer. Other commands get an empty text, and their key never enters the map.
    Key key{def, def->shares_answer ? argument_text(args) : std::string()};
    if (def->shares_answer) {
      std::lock_guard l(in_flight_m_);
      // The first call only creates the entry and leaves its own callback to the task; later ones
      // append theirs. Testing and appending under one lock keeps a caller from joining an entry
      // that is just being taken.
      auto [at, fresh] = in_flight_.try_emplace(key);
      if (!fresh) {
        at->second.push_back(std::move(done));
        return;
      }
    }
    // `done` is copied into the task, not moved, because the failure branch below still needs it.
    auto started = runtime_.spawn([this, state = state_, def, key, args = std::move(args), done] {
      CommandReply reply = run_command(*def, *state, args);
      for (const auto& waiting : take_waiting(key)) waiting(reply);
      done(std::move(reply));
    });
    if (!started) {
      const CommandReply failed{false, fill("Failed to start command {}: {}", {def->name, started.error()})};
      // The entry must go here too, or later polls with this key would join a call that no task
      // will answer.
      for (const auto& waiting : take_waiting(key)) waiting(failed);
      done(failed);
    }
  }

  // The flag goes up first, so new calls are refused before the waiting ones are cancelled and
  // transfers cut; the wait for running tasks comes last because those steps help them end.
  bool close(std::chrono::milliseconds limit) override {
    closing_.store(true);
    state_->close();
    http::abort_all_transfers();
    return runtime_.wait_idle_for(limit);
  }

 private:
  using Key = std::pair<const CommandDef*, std::string>;  // the command and, for a poll, its argument text

  // The calls that joined the one in flight under `key`; it is in flight no more.
  std::vector<ReplyFn> take_waiting(const Key& key) {
    if (!key.first->shares_answer) return {};
    std::lock_guard l(in_flight_m_);
    auto at = in_flight_.find(key);
    if (at == in_flight_.end()) return {};
    // Moved out so that the callbacks run after the mutex is released.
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

// The pointer leads into the static table, so it stays valid and can identify the command in a
// poll's key.
const CommandDef* find_command(std::string_view name) {
  for (const auto& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

namespace {

CommandReply run_guarded(const CommandDef& def, AppState& state, const JsonValue& args) {
  try {
    JsonReply r = def.run(state, args, def.name);
    if (!r) return {false, std::move(r).error()};
    return {true, std::move(*r)};
  } catch (const LockCancelled&) {
    return {false, closing_text(def.name)};
  } catch (const std::bad_alloc&) {
    // Has to stand before the std::exception handler, which is its base and would catch it first.
    return {false, fill("Command {} failed: out of memory", {def.name})};
  } catch (const std::exception& e) {
    return {false, fill("Command {} failed: {}", {def.name, e.what()})};
  } catch (...) {
    return {false, fill("Command {} failed: unknown error", {def.name})};
  }
}

}  // namespace

CommandReply run_command(const CommandDef& def, AppState& state, const JsonValue& args) {
  CommandReply r = run_guarded(def, state, args);
  // Rejection texts may carry peer bytes (a refused page's body) or an argument's.
  if (!r.ok && !is_valid_utf8(r.text)) r.text = utf8_lossy(r.text);
  return r;
}

std::unique_ptr<Core> make_core(std::shared_ptr<AppState> state) {
  return std::make_unique<DispatchCore>(std::move(state));
}

}  // namespace korvane
