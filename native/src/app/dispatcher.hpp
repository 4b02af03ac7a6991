#pragma once
// The command dispatcher over the table of app/commands.hpp: in-place commands
// run on the caller's thread, the others as tasks.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/app_state.hpp"
#include "app/core.hpp"
#include "common/json_value.hpp"
#include "common/result.hpp"

namespace korvane {

// The answer written as JSON text, or the rejection text.
using JsonReply = Result<std::string, std::string>;

struct CommandDef {
  std::string_view name;
  bool in_place;
  JsonReply (*run)(AppState& state, const JsonValue& args, std::string_view name);
  // A poll: a call that arrives while one with the same arguments waits or
  // runs gets that call's answer instead of a task of its own.
  bool shares_answer = false;
};

// Every command, in-place ones last; `run` reads the arguments, runs the body
// and writes the answer.
std::span<const CommandDef> command_table();
// Exact, case-sensitive match; null for an unknown name.
const CommandDef* find_command(std::string_view name);

// Reads the arguments and runs the body; an exception becomes the rejection.
CommandReply run_command(const CommandDef& def, AppState& state, const JsonValue& args);

// The dispatcher over a state built elsewhere (start-up, tests).
std::unique_ptr<Core> make_core(std::shared_ptr<AppState> state);

}  // namespace korvane
