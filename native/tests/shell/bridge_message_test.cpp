/*
 * Covers both directions of the bridge between page and program. An incoming JSON string is split
 * by `parse_bridge_message` into a command name and the JSON text of its arguments, or rejected
 * with a message. A command's reply is wrapped by `reply_envelope` into one object with `ok` and
 * either `value` or `error`.
 */
#include "shell/config/bridge_message.hpp"

#include <gtest/gtest.h>

namespace korvane::shell {
namespace {

TEST(bridge_message, calls_are_read_from_one_json_string) {
  // Absent and null `args` both become `{}`, so a command receives JSON text in either case.
  // Broken JSON and valid JSON that is not an object share one message, while an object with a
  // missing or numeric `cmd` gets another.
  struct Row {
    const char* text;
    std::string cmd, args;  // empty cmd: rejected with `args` as the text
  } rows[] = {
      {R"({"cmd":"get_item","args":{"itemId":3031}})", "get_item", R"({"itemId":3031})"},
      {R"({"cmd":"get_data_status"})", "get_data_status", "{}"},
      {R"({"cmd":"get_data_status","args":null})", "get_data_status", "{}"},
      {R"({"cmd":"x","args":[1]})", "x", "[1]"},  // the dispatcher judges the arguments
      {R"({"args":{}})", "", "invalid bridge message: `cmd` is not a string"},
      {R"({"cmd":7})", "", "invalid bridge message: `cmd` is not a string"},
      {R"("get_item")", "", "invalid bridge message: not a JSON object"},
      {R"({"cmd":"x")", "", "invalid bridge message: not a JSON object"},
      {"", "", "invalid bridge message: not a JSON object"},
      {R"({"cmd":"\ud800"})", "", "invalid bridge message: not a JSON object"},  // lone surrogate
  };
  for (const auto& row : rows) {
    auto call = parse_bridge_message(row.text);
    // An empty `cmd` marks a rejected row, so this table cannot express a call that is accepted
    // with an empty name.
    if (row.cmd.empty()) {
      ASSERT_FALSE(call) << row.text;
      EXPECT_EQ(call.error(), row.args) << row.text;
    } else {
      ASSERT_TRUE(call) << row.text;
      EXPECT_EQ(call->cmd, row.cmd);
      EXPECT_EQ(call->args_json, row.args);
    }
  }
}

TEST(bridge_message, replies_are_one_envelope) {
  // A successful reply holds JSON that is embedded as it is: empty text becomes null, and the
  // unfinished `[1,2` turns the reply into an error so the envelope stays valid. Error text is
  // plain and gets escaped; the byte FF is not valid UTF-8 and is replaced by EF BF BD, the
  // encoding of U+FFFD.
  struct Row {
    CommandReply reply;
    const char* envelope;
  } rows[] = {
      {{true, R"({"item_count":3})"}, R"({"ok":true,"value":{"item_count":3}})"},
      {{true, "null"}, R"({"ok":true,"value":null})"},
      {{true, ""}, R"({"ok":true,"value":null})"},
      {{true, "[1,2"}, R"({"ok":false,"error":"Command reply is not valid JSON"})"},
      {{false, "Command nope not found"}, R"({"ok":false,"error":"Command nope not found"})"},
      {{false, "say \"hi\"\n"}, R"({"ok":false,"error":"say \"hi\"\n"})"},
      {{false, "bad \xFF byte"}, "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD byte\"}"},
  };
  for (const auto& row : rows) EXPECT_EQ(reply_envelope(row.reply), row.envelope) << row.reply.text;
  // The argument name comes first in the call but the command is quoted separately, so swapped
  // parameters would show in the text.
  EXPECT_EQ(invalid_args_text("url", "plugin:opener|open_url", "missing field `url`"),
            "invalid args `url` for command `plugin:opener|open_url`: missing field `url`");
}

}  // namespace
}  // namespace korvane::shell
