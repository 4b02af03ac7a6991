#include "shell/config/bridge_message.hpp"

#include <nlohmann/json.hpp>

namespace korvane::shell {

using nlohmann::json;

Result<BridgeCall, std::string> parse_bridge_message(std::string_view text) {
  json msg = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (msg.is_discarded() || !msg.is_object()) return err(std::string("invalid bridge message: not a JSON object"));
  auto cmd = msg.find("cmd");
  if (cmd == msg.end() || !cmd->is_string()) return err(std::string("invalid bridge message: `cmd` is not a string"));
  BridgeCall call{cmd->get<std::string>(), "{}"};
  if (auto args = msg.find("args"); args != msg.end() && !args->is_null())
    call.args_json = args->dump(-1, ' ', false, json::error_handler_t::replace);
  return call;
}

std::string reply_envelope(const CommandReply& reply) {
  if (reply.ok && !reply.text.empty() && !json::accept(reply.text)) {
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
