/*
 * Checks how an HTTP result becomes a typed document or a DocumentError. Results are built by hand
 * with response and failure, so no server is involved. The tests follow the order read_document
 * keeps: the status is judged first if the rules ask for it, then a failed transfer is reported,
 * then the body is decoded and read. The error kinds Status, Transfer and Decode tell these stages
 * apart.
 */
#include "http/document.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "http/http.hpp"

namespace korvane::http {
namespace {

using Texts = std::vector<std::string>;

HttpResult response(int status, std::string body) {
  return Response{status, std::move(body)};
}

// A status other than 0 stands for a transfer that failed after its head had arrived; 0 means no
// head came.
HttpResult failure(Error::Kind kind, int status = 0) {
  return err(Error{kind, "https://127.0.0.1:1/doc", false, false, "x", status});
}

// The 2xx range is tested at both edges: 199 and 300 are out, 200 and 299 are in.
TEST(response_head, status_and_2xx_once) {
  EXPECT_FALSE((Response{199, {}}.ok()));
  EXPECT_TRUE((Response{200, {}}.ok()));
  EXPECT_TRUE((Response{299, {}}.ok()));
  EXPECT_FALSE((Response{300, {}}.ok()));

  EXPECT_TRUE(has_head(response(404, "")));
  EXPECT_EQ(head_status(response(404, "")), 404);
  EXPECT_TRUE(has_head(failure(Error::Kind::Body, 200)));
  EXPECT_EQ(head_status(failure(Error::Kind::Body, 200)), 200);
  EXPECT_FALSE(has_head(failure(Error::Kind::Send)));
  EXPECT_EQ(head_status(failure(Error::Kind::Send)), 0);
}

TEST(read_document, a_head_outside_2xx_is_refused_only_when_asked) {
  const DocumentRules local{.lossy_utf8 = true, .only_2xx = true};
  auto refused = read_document<Texts>(response(404, R"(["a"])"), local);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, DocumentError::Kind::Status);
  EXPECT_EQ(refused.error().message(), "404 Not Found");

  // A refused head wins over its broken-off body; a 2xx head's broken body is the transfer's failure.
  auto broken = read_document<Texts>(failure(Error::Kind::Body, 503), local);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, DocumentError::Kind::Status);
  EXPECT_EQ(broken.error().status, 503);
  auto broken_ok = read_document<Texts>(failure(Error::Kind::Body, 200), local);
  ASSERT_FALSE(broken_ok);
  EXPECT_EQ(broken_ok.error().kind, DocumentError::Kind::Transfer);
  EXPECT_EQ(broken_ok.error().message(), "request or response body error for url (https://127.0.0.1:1/doc)");

  // With default rules the status is not looked at, so the 404 body is read like any other, and
  // the 503 with a broken body below counts as a transfer failure.
  auto any_status = read_document<Texts>(response(404, R"(["a"])"), DocumentRules{});
  ASSERT_TRUE(any_status);
  EXPECT_EQ(*any_status, Texts{"a"});
  auto broken_any = read_document<Texts>(failure(Error::Kind::Body, 503), DocumentRules{});
  ASSERT_FALSE(broken_any);
  EXPECT_EQ(broken_any.error().kind, DocumentError::Kind::Transfer);

  // Without a head there is no status to refuse, so only_2xx leaves the send failure as it is.
  auto unsent = read_document<Texts>(failure(Error::Kind::Send), local);
  ASSERT_FALSE(unsent);
  EXPECT_EQ(unsent.error().kind, DocumentError::Kind::Transfer);
  EXPECT_EQ(unsent.error().message(), "error sending request for url (https://127.0.0.1:1/doc)");
}

TEST(read_document, the_body_decoded_as_asked_then_read) {
  // The byte 0xFF never occurs in valid UTF-8. Lossy decoding turns it into U+FFFD, the bytes EF
  // BF BD; without it the whole document is refused.
  const std::string body = "[\"a\xff\"]";
  auto lossy = read_document<Texts>(response(200, body), {.lossy_utf8 = true, .only_2xx = true});
  ASSERT_TRUE(lossy);
  EXPECT_EQ(*lossy, Texts{"a\xEF\xBF\xBD"});
  auto raw = read_document<Texts>(response(200, body), DocumentRules{});
  ASSERT_FALSE(raw);
  EXPECT_EQ(raw.error().kind, DocumentError::Kind::Decode);
  EXPECT_EQ(raw.error().message(), "error decoding response body");

  // Valid JSON of the wrong shape gives the same kind as undecodable bytes.
  auto wrong_shape = read_document<Texts>(response(200, R"({"a":1})"), DocumentRules{});
  ASSERT_FALSE(wrong_shape);
  EXPECT_EQ(wrong_shape.error().kind, DocumentError::Kind::Decode);

  // A reader passed as third argument replaces the JSON one: "abc" is not JSON, yet gives 3. Its
  // nullopt becomes a Decode error.
  auto length = [](std::string_view b) -> std::optional<size_t> {
    if (b.empty()) return std::nullopt;
    return b.size();
  };
  EXPECT_EQ(read_document<size_t>(response(200, "abc"), DocumentRules{}, length).value_or(0), 3u);
  auto empty = read_document<size_t>(response(200, ""), DocumentRules{}, length);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().kind, DocumentError::Kind::Decode);
}

}  // namespace
}  // namespace korvane::http
