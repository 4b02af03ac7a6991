#pragma once
// The application core behind the window: start-up and the command dispatcher.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/json_value.hpp"
#include "common/result.hpp"
#include "common/settings.hpp"

namespace korvane {

// ok: `text` is the command's JSON value; otherwise the rejection text.
struct CommandReply {
  bool ok = false;
  std::string text;
};
using ReplyFn = std::function<void(CommandReply)>;

class Core {
 public:
  virtual ~Core() = default;
  // `args` is the call's argument value, null when it has none. In-place
  // commands reply before this returns, on the caller's thread; task commands
  // reply later from a worker thread, in the order they finish.
  virtual void dispatch(std::string_view command, JsonValue args, ReplyFn done) = 0;
  // The program ends: later calls are refused, calls waiting for a lock are
  // answered as cancelled, running peer requests are cut (for the whole
  // process, for good). False when tasks still run after `limit`.
  virtual bool close(std::chrono::milliseconds limit) = 0;
};

// Start-up: progress lines, item database, models, threat recommender, state.
// A fatal failure is printed as "ERROR: {text}" and returned as the text.
Result<std::unique_ptr<Core>, std::string> start_core(const Settings& settings);

}  // namespace korvane
