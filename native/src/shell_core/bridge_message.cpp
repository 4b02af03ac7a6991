#include "shell_core/bridge_message.hpp"

#include <nlohmann/json.hpp>

namespace korvane::shell {

using nlohmann::json;

namespace {

// The page's calls are a few kilobytes; a message is read on the main loop.
constexpr size_t kMaxMessageBytes = size_t{1} << 20;
// Containers below the envelope may nest as deep as the dispatcher's reader
// allows (the args object is level 1 there, depth 1 here).
constexpr int kMaxDepth = 128;

// The parser skips a byte-order mark and takes a NUL for the end of its input.
bool is_json_value(const std::string& text) {
  return text.find('\0') == std::string::npos && !text.starts_with("\xEF\xBB\xBF") && json::accept(text);
}

}  // namespace

Result<BridgeCall, std::string> parse_bridge_message(std::string_view text) {
  if (text.size() > kMaxMessageBytes)
    return err("invalid bridge message: longer than " + std::to_string(kMaxMessageBytes) + " bytes");
  // The parser would stop at a NUL and run the part before it.
  if (text.find('\0') != std::string_view::npos) return err(std::string("invalid bridge message: contains a NUL byte"));
  // Containers nested too deep are dropped while parsing, so the parse, the
  // args' dump and destruction stay shallow; only a too deep `args` matters.
  bool in_args = false;
  bool args_too_deep = false;
  const json::parser_callback_t keep = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1) {
      in_args = parsed.is_string() && parsed.get_ref<const std::string&>() == "args";
      if (in_args) args_too_deep = false;  // a later "args" replaces an earlier one
    } else if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
               depth > kMaxDepth) {
      if (in_args) args_too_deep = true;
      return false;
    }
    return true;
  };
  json msg = json::parse(text, keep, /*allow_exceptions=*/false);
  if (msg.is_discarded() || !msg.is_object()) return err(std::string("invalid bridge message: not a JSON object"));
  auto cmd = msg.find("cmd");
  if (cmd == msg.end() || !cmd->is_string()) return err(std::string("invalid bridge message: `cmd` is not a string"));
  BridgeCall call{cmd->get<std::string>(), "{}"};
  if (args_too_deep) return err("invalid args for command `" + call.cmd + "`: recursion limit exceeded");
  if (auto args = msg.find("args"); args != msg.end() && !args->is_null())
    call.args_json = args->dump(-1, ' ', false, json::error_handler_t::replace);
  return call;
}

std::string reply_envelope(const CommandReply& reply) {
  if (reply.ok && !reply.text.empty() && !is_json_value(reply.text)) {
    // Never hand the page a reply it cannot parse: its call would not settle.
    return reply_envelope({false, "Command reply is not valid JSON"});
  }
  if (reply.ok) {
    // The value is already JSON text from the dispatcher; an empty one is null.
    return std::string(R"({"ok":true,"value":)") + (reply.text.empty() ? "null" : reply.text) + "}";
  }
  nlohmann::ordered_json out = {{"ok", false}, {"error", reply.text}};
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

}  // namespace korvane::shell
