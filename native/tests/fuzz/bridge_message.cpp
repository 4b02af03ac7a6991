// The bridge's wire form over any text from the page: reading a message never
// crashes, what it passes on is arguments the dispatcher can read, and every
// reply envelope is JSON the page can parse.
#include "shell_core/bridge_message.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = shell::parse_bridge_message(text);
  if (call) {
    // The args pass no deeper than the reader's own limit.
    if (!parse_json(json_text([&](JsonWriter& w) { w.value(call->args); }))) std::abort();
  } else if (call.error().empty()) {
    std::abort();
  }
  for (bool ok : {true, false}) {
    const std::string envelope = shell::reply_envelope({ok, std::string(text)});
    if (envelope.find('\0') != std::string::npos || !nlohmann::json::accept(envelope)) std::abort();
  }
  return 0;
}
