/*
 * Checks both directions of the bridge between page and program. parse_bridge_message() turns one
 * JSON string into a command name and its arguments, or into an error text; reply_envelope() wraps
 * a command's outcome in an object marked by `ok`. Parsed arguments are written back to JSON by
 * written() and compared as text, which also shows what became of key order and repeated keys.
 */
#include "shell_core/bridge_message.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"

namespace korvane::shell {
namespace {

// Object keys come out sorted, so an expected text must list them in that order whatever the input
// had: "b" before "a" is read, "a" before "b" is written.
std::string written(const JsonValue& v) {
  return json_text([&](JsonWriter& w) { w.value(v); });
}

// Missing and null `args` both read as an empty object. One whole byte order mark at the start is
// skipped, while a second one or a cut one makes the text invalid. A NUL byte is refused with its
// own text even after a complete object, so the rows hold std::string, which can carry one.
TEST(bridge_message, calls_are_read_from_one_json_string) {
  struct Row {
    std::string text;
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
      {std::string(R"({"cmd":"get_item","args":{"itemId":1}})") + '\0' + "x", "",
       "invalid bridge message: contains a NUL byte"},
      {"{\"cmd\":\"get_item\",\"args\":{\"itemId\":\"\xFF\"}}", "", "invalid bridge message: not a JSON object"},
      {"\xEF\xBB\xBF{\"cmd\":\"get_item\",\"args\":{\"itemId\":1}}", "get_item", R"({"itemId":1})"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF{\"cmd\":\"x\"}", "", "invalid bridge message: not a JSON object"},
      {"\xEF\xBB{\"cmd\":\"x\"}", "", "invalid bridge message: not a JSON object"},
      {R"({"cmd":"x","cmd":"get_item","args":{"b":[1.5],"a":1,"a":{"z":null,"y":"\u00e9"}}})", "get_item",
       "{\"a\":{\"y\":\"\xC3\xA9\",\"z\":null},\"b\":[1.5]}"},  // the later of two equal keys
  };
  for (const auto& row : rows) {
    auto call = parse_bridge_message(row.text);
    if (row.cmd.empty()) {
      // Stops the test on a wrong outcome, because error() and the call's fields each exist in one
      // of the two cases.
      ASSERT_FALSE(call) << row.text;
      EXPECT_EQ(call.error(), row.args) << row.text;
    } else {
      ASSERT_TRUE(call) << row.text;
      EXPECT_EQ(call->cmd, row.cmd);
      EXPECT_EQ(written(call->args), row.args);
    }
  }
}

// The limit is 128 levels and counts the `args` value itself. It applies to the `args` that wins
// among repeated keys, not to a dropped one or to other fields such as `note`. Brackets that are
// not closed are a syntax error and not a depth error.
TEST(bridge_message, nesting_is_bounded_as_the_dispatcher_bounds_args) {
  auto nested = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  // The object around `itemId` adds one level, so nested(127) makes arguments 128 deep, which
  // pass, and nested(128) makes them 129 deep, which do not.
  auto message = [](const std::string& args) { return R"({"cmd":"get_item","args":{"itemId":)" + args + "}}"; };
  const std::string too_deep = "invalid args for command `get_item`: recursion limit exceeded";
  struct Row {
    std::string text;
    // Points into `too_deep` or at a literal; both outlive the rows.
    const char* error;  // nullptr: read
  } rows[] = {
      {message(nested(100000)), too_deep.c_str()},
      {message(nested(128)), too_deep.c_str()},  // args 129 levels deep
      {message(nested(127)), nullptr},
      {R"({"cmd":"get_item","args":)" + nested(100000) + R"(,"args":{"itemId":1}})", nullptr},  // the later wins
      {R"({"cmd":"get_item","args":{"itemId":1},"args":)" + nested(129) + "}", too_deep.c_str()},
      {R"({"cmd":"get_item","note":)" + nested(100000) + "}", nullptr},
      {R"({"cmd":)" + nested(100000) + "}", "invalid bridge message: `cmd` is not a string"},
      {R"({"args":)" + nested(100000) + "}", "invalid bridge message: `cmd` is not a string"},
      {nested(100000), "invalid bridge message: not a JSON object"},
      {std::string(100000, '{'), "invalid bridge message: not a JSON object"},
      {message(std::string(100000, '[')), "invalid bridge message: not a JSON object"},
  };
  for (const auto& row : rows) {
    auto call = parse_bridge_message(row.text);
    if (row.error) {
      // The texts run to 200,000 bytes and more, so a failure prints just the start.
      ASSERT_FALSE(call) << row.text.substr(0, 60);
      EXPECT_EQ(call.error(), row.error);
    } else {
      ASSERT_TRUE(call) << row.text.substr(0, 60);
      EXPECT_EQ(call->cmd, "get_item");
      EXPECT_TRUE(parse_json(written(call->args))) << "what passes is within the reader's own limit";
    }
  }
  // At the deepest level allowed, the arguments still come back complete.
  EXPECT_EQ(written(parse_bridge_message(message(nested(127)))->args), R"({"itemId":)" + nested(127) + "}");
}

TEST(bridge_message, a_message_over_one_mebibyte_is_refused_unread) {
  const std::string head = R"({"cmd":"get_item","args":{"note":")", tail = R"("}})";
  // 1048576, the number that the error text below spells out.
  const size_t limit = size_t{1} << 20;
  // The filling makes the whole message, head and tail included, exactly `limit` bytes long. That
  // length is accepted; the single extra 'x' below makes 1048577 and is refused.
  const std::string at_limit = head + std::string(limit - head.size() - tail.size(), 'x') + tail;
  EXPECT_TRUE(parse_bridge_message(at_limit));
  auto over = parse_bridge_message(head + std::string(limit - head.size() - tail.size() + 1, 'x') + tail);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "invalid bridge message: longer than 1048576 bytes");
}

// The text of a successful reply is put into the envelope as JSON, so it must parse; an empty one
// counts as null. A byte order mark is refused here, unlike in a message. The text of a failed
// reply is plain text: it is escaped as a JSON string, with bytes that are not UTF-8 replaced by
// U+FFFD.
TEST(bridge_message, replies_are_one_envelope) {
  struct Row {
    CommandReply reply;
    const char* envelope;
  } rows[] = {
      {{true, R"({"item_count":3})"}, R"({"ok":true,"value":{"item_count":3}})"},
      {{true, "null"}, R"({"ok":true,"value":null})"},
      {{true, ""}, R"({"ok":true,"value":null})"},
      {{true, "[1,2"}, R"({"ok":false,"error":"Command reply is not valid JSON"})"},
      {{true, std::string("[1]\0x", 5)}, R"({"ok":false,"error":"Command reply is not valid JSON"})"},
      {{true, "\xEF\xBB\xBF[1]"}, R"({"ok":false,"error":"Command reply is not valid JSON"})"},
      {{false, "Command nope not found"}, R"({"ok":false,"error":"Command nope not found"})"},
      {{false, "say \"hi\"\n"}, R"({"ok":false,"error":"say \"hi\"\n"})"},
      {{false, "bad \xFF byte"}, "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD byte\"}"},
  };
  for (const auto& row : rows) EXPECT_EQ(reply_envelope(row.reply), row.envelope) << row.reply.text;
  // The arguments are the missing key, the command and the reason, in the order in which they
  // appear in the text.
  EXPECT_EQ(invalid_args_text("url", "plugin:opener|open_url", "missing field `url`"),
            "invalid args `url` for command `plugin:opener|open_url`: missing field `url`");
}

}  // namespace
}  // namespace korvane::shell
