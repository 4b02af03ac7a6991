#pragma once
// The bridge's wire form: the page posts one string {"cmd", "args"}; the shell
// answers one string {"ok":true,"value":…} or {"ok":false,"error":"…"}.
#include <string>
#include <string_view>

#include "app/core.hpp"
#include "common/json_value.hpp"
#include "common/result.hpp"

namespace korvane::shell {

struct BridgeCall {
  std::string cmd;
  JsonValue args;  // an empty object when absent or null
};

// The error is the rejection text for the page.
Result<BridgeCall, std::string> parse_bridge_message(std::string_view text);

std::string reply_envelope(const CommandReply& reply);

// The shell's text for an argument it cannot read.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

}  // namespace korvane::shell
