#include "shell_core/bridge_message.hpp"

#include <algorithm>

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"

namespace korvane::shell {

namespace {

// The page's calls are a few kilobytes; a message is read on the main loop.
constexpr size_t kMaxMessageBytes = size_t{1} << 20;
// The args object is one level below the envelope; below it, containers nest
// as deep as the reader allows any document. Deeper ones are skipped.
constexpr JsonDepthLimit kEnvelopeDepth{kJsonMaxDepth + 1, /*skip_deeper=*/true};

}  // namespace

Result<BridgeCall, std::string> parse_bridge_message(std::string_view text) {
  if (text.size() > kMaxMessageBytes)
    return err("invalid bridge message: longer than " + std::to_string(kMaxMessageBytes) + " bytes");
  // The reader refuses a byte-order mark; one that leads the message is read past.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // The parser would stop at a NUL and run the part before it.
  if (text.find('\0') != std::string_view::npos) return err(std::string("invalid bridge message: contains a NUL byte"));
  // Containers nested too deep are skipped while reading, so the read, the
  // args' copy and destruction stay shallow; only a too deep `args` matters.
  auto msg = parse_json_document(text, kEnvelopeDepth);
  if (!msg || msg->root.kind() != JsonValue::Kind::Object)
    return err(std::string("invalid bridge message: not a JSON object"));
  const JsonValue* cmd = msg->root.find("cmd");
  if (cmd == nullptr || cmd->kind() != JsonValue::Kind::String)
    return err(std::string("invalid bridge message: `cmd` is not a string"));
  BridgeCall call{std::string(cmd->str()), JsonValue::make_object({})};
  // The last "args" counts, as the last of any key does.
  const auto members = msg->root.members();
  size_t args = members.size();
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].key() == "args") args = i;
  if (args == members.size()) return call;
  if (std::binary_search(msg->skipped_under.begin(), msg->skipped_under.end(), args))
    return err("invalid args for command `" + call.cmd + "`: recursion limit exceeded");
  if (!members[args].value().is_null()) call.args = members[args].value();
  return call;
}

std::string reply_envelope(const CommandReply& reply) {
  if (reply.ok && !reply.text.empty() && !is_json_text(reply.text)) {
    // Never hand the page a reply it cannot parse: its call would not settle.
    return reply_envelope({false, "Command reply is not valid JSON"});
  }
  JsonWriter w;
  w.begin_object().key("ok").boolean(reply.ok);
  if (reply.ok)
    w.key("value").raw(reply.text.empty() ? "null" : reply.text);  // already JSON text from the dispatcher
  else
    w.key("error").str(reply.text);
  return w.end_object().take();
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

}  // namespace korvane::shell
